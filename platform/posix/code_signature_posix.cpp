#include "platform/code_signature.h"

namespace Platform {

bool ProgramSignaturesSupported() { return false; }

SignatureVerdict VerifyProgramSignature(const std::wstring&, const std::wstring&) {
  return SignatureVerdict::NotChecked;
}

}  // namespace Platform
