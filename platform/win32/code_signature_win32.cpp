// Authenticode verification of a program file and the publisher check on
// the certificate that signed it.
#include <windows.h>
#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include "platform/code_signature.h"

namespace Platform {
namespace {

// Closes the verifier's state whatever happened in between.
class TrustState {
 public:
  TrustState(const std::wstring& path) {
    file_.cbStruct = sizeof(file_);
    file_.pcwszFilePath = path.c_str();
    data_.cbStruct = sizeof(data_);
    data_.dwUIChoice = WTD_UI_NONE;
    // No revocation flags of our own: the system's policy for signed
    // software decides whether and how revocation is checked.
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
  }
  ~TrustState() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TrustState(const TrustState&) = delete;
  TrustState& operator=(const TrustState&) = delete;

  LONG Verify() { return ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_); }

  // The certificate that signed the file (valid until destruction).
  PCCERT_CONTEXT Signer() const {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data_.hWVTStateData);
    if (provider == nullptr) return nullptr;
    CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (signer == nullptr) return nullptr;
    CRYPT_PROVIDER_CERT* cert = ::WTHelperGetProvCertFromChain(signer, 0);
    return cert != nullptr ? cert->pCert : nullptr;
  }

 private:
  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO file_ = {};
  WINTRUST_DATA data_ = {};
};

std::wstring CommonName(PCCERT_CONTEXT cert) {
  wchar_t name[256] = {};
  const DWORD length = ::CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), name,
                                            static_cast<DWORD>(sizeof(name) / sizeof(name[0])));
  return length > 1 ? std::wstring(name) : std::wstring();
}

}  // namespace

bool ProgramSignaturesSupported() { return true; }

SignatureVerdict VerifyProgramSignature(const std::wstring& path, const std::wstring& publisher) {
  TrustState state(path);
  const LONG result = state.Verify();
  if (result == TRUST_E_NOSIGNATURE || result == TRUST_E_SUBJECT_FORM_UNKNOWN || result == TRUST_E_PROVIDER_UNKNOWN)
    return SignatureVerdict::Unsigned;
  if (result != ERROR_SUCCESS) return SignatureVerdict::Invalid;
  const PCCERT_CONTEXT signer = state.Signer();
  if (signer == nullptr) return SignatureVerdict::Invalid;
  return CommonName(signer) == publisher ? SignatureVerdict::Trusted : SignatureVerdict::ForeignPublisher;
}

}  // namespace Platform
