// Whether a program file carries a valid code signature from a given
// publisher. Windows: Authenticode through WinVerifyTrust, never with UI:
// the chain must end at a root the system trusts, and revocation is checked
// for every certificate of the chain but the root. When the revocation
// servers cannot be reached (an offline machine) the signature is judged
// without them, so a validly signed program still installs; a certificate
// known to be revoked is always Invalid. Then the signing certificate's
// subject must name the publisher's organisation (O) and common name (CN)
// exactly. POSIX has no system convention for signed programs: there the
// check is absent and every file reads NotChecked.
#pragma once
#include <string>

#include "platform/pinned_file.h"

namespace Platform {

enum class SignatureVerdict {
  Trusted,           // valid signature, trusted chain, the publisher's certificate
  Unsigned,          // no signature (or no file)
  Invalid,           // a signature that does not verify: tampered, untrusted, revoked, expired
  ForeignPublisher,  // a valid signature from someone else
  NotChecked,        // the system has no convention (POSIX)
};

// The subject of the publisher's code-signing certificate.
struct Publisher {
  std::wstring organisation;  // O
  std::wstring commonName;    // CN
};

// True where VerifyProgramSignature can check anything (Windows).
bool ProgramSignaturesSupported();

// May block while revocation servers are asked.
SignatureVerdict VerifyProgramSignature(const std::wstring& path, const Publisher& publisher);
// The same for the very file `pinned` holds open at `path`: what is checked
// is what will run, whatever happens to the path meanwhile. A pin that does
// not hold reads Unsigned.
SignatureVerdict VerifyProgramSignature(const PinnedFile& pinned, const std::wstring& path, const Publisher& publisher);

}  // namespace Platform
