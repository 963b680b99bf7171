// Whether a program file carries a valid code signature from a given
// publisher. Windows: Authenticode through WinVerifyTrust (the chain to a
// trusted root, timestamps and revocation as the system's policy says),
// then the signing certificate's subject common name compared exactly with
// the publisher. POSIX has no system convention for signed programs: there
// the check is absent and every file reads NotChecked.
#pragma once
#include <string>

namespace Platform {

enum class SignatureVerdict {
  Trusted,           // valid signature, trusted chain, the publisher's certificate
  Unsigned,          // no signature (or no file)
  Invalid,           // a signature that does not verify: tampered, untrusted, revoked, expired
  ForeignPublisher,  // a valid signature from someone else
  NotChecked,        // the system has no convention (POSIX)
};

// True where VerifyProgramSignature can check anything (Windows).
bool ProgramSignaturesSupported();

// Never shows UI. May block while revocation lists are fetched.
SignatureVerdict VerifyProgramSignature(const std::wstring& path, const std::wstring& publisher);

}  // namespace Platform
