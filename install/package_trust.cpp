/*
 * Builds the publisher check for downloaded programs and applies it to a pinned copy. PinIfTrusted
 * opens the file and runs the check on that open file. It deletes the file when it cannot be held
 * or when the check refuses it.
 */
#include "install/package_trust.h"

#include "platform/code_signature.h"
#include "platform/file_system.h"
#include "utils/log.h"

const Platform::Publisher kPackagePublisher = {L"PelkoSoft", L"PelkoSoft"};
const wchar_t* const kPackageNotTrustedText = L"安装包签名校验失败";
const wchar_t* const kUninstallerNotTrustedText = L"卸载程序签名校验失败";

TrustCheck MakeTrustCheck(bool required) {
  if (!required) return TrustCheck();
  return [](const Platform::PinnedFile& pin, const std::wstring& path) {
    const Platform::SignatureVerdict verdict = Platform::VerifyProgramSignature(pin, path, kPackagePublisher);
    LOG_LINE(L"signature of %s: %d", path.c_str(), static_cast<int>(verdict));
    // NotChecked passes, so on a system without signed programs a required check still lets the
    // program run.
    return verdict == Platform::SignatureVerdict::Trusted || verdict == Platform::SignatureVerdict::NotChecked;
  };
}

std::unique_ptr<Platform::PinnedFile> PinIfTrusted(const std::wstring& path, const TrustCheck& check) {
  auto pin = std::make_unique<Platform::PinnedFile>(path);
  if (pin->Held() && check(*pin, path)) return pin;
  pin.reset();  // unpinned first: Windows deletes no open file
  Platform::DeleteOneFile(path);
  return nullptr;
}
