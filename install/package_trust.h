// The check a downloaded program passes before it runs with the installer's
// rights: the package and the old version's uninstaller copy must be signed
// by the maker (platform/code_signature.h). Where the system has no
// convention for signed programs the check is absent.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/code_signature.h"
#include "platform/pinned_file.h"

// The subject of the maker's code-signing certificate.
extern const Platform::Publisher kPackagePublisher;

// Failure texts of the runners when a program is refused (value kRefusedUnsigned).
extern const wchar_t* const kPackageNotTrustedText;
extern const wchar_t* const kUninstallerNotTrustedText;

// True when the program at `path`, held open by `pin`, may run.
using TrustCheck = std::function<bool(const Platform::PinnedFile& pin, const std::wstring& path)>;

// The publisher check when `required`, else none (an empty function).
TrustCheck MakeTrustCheck(bool required);

// Pins the program at `path` so it cannot be swapped, then asks `check` about
// the pinned file itself (what is checked is what will run). The
// pin, to be kept until the program has started; null when the program is
// refused, which also deletes it.
std::unique_ptr<Platform::PinnedFile> PinIfTrusted(const std::wstring& path, const TrustCheck& check);
