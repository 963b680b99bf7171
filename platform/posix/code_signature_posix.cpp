/*
 * No program signature is checked here: support is reported absent and each verification answers
 * NotChecked.
 */
#include "platform/code_signature.h"

namespace Platform {

bool ProgramSignaturesSupported() { return false; }

SignatureVerdict VerifyProgramSignature(const std::wstring&, const Publisher&) { return SignatureVerdict::NotChecked; }

SignatureVerdict VerifyProgramSignature(const PinnedFile&, const std::wstring&, const Publisher&) {
  return SignatureVerdict::NotChecked;
}

}  // namespace Platform
