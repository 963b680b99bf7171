// Authenticode verification of a program file and the publisher check on
// the certificate that signed it.
#include <windows.h>
#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include "platform/code_signature.h"

namespace Platform {
namespace {

enum class Revocation { WholeChain, Unchecked };

// One WinVerifyTrust verification; closes the verifier's state whatever
// happened in between.
class TrustState {
 public:
  TrustState(const std::wstring& path, HANDLE file, Revocation revocation) {
    file_.cbStruct = sizeof(file_);
    file_.pcwszFilePath = path.c_str();
    file_.hFile = file;  // null: the system opens the path itself
    data_.cbStruct = sizeof(data_);
    data_.dwUIChoice = WTD_UI_NONE;
    // Every certificate of the chain but the root (which has nobody above
    // it to revoke it), as the system's own code-signing policy checks. No
    // cache-only flag: an answer that is not cached is fetched.
    if (revocation == Revocation::WholeChain) {
      data_.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
      data_.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
    } else {
      data_.fdwRevocationChecks = WTD_REVOKE_NONE;
      data_.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
    }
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

// The first value of the subject attribute `oid`; empty when there is none.
std::wstring SubjectAttribute(PCCERT_CONTEXT cert, const char* oid) {
  wchar_t name[256] = {};
  const DWORD length = ::CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(oid), name,
                                            static_cast<DWORD>(sizeof(name) / sizeof(name[0])));
  return length > 1 ? std::wstring(name) : std::wstring();
}

bool NamesThePublisher(PCCERT_CONTEXT cert, const Publisher& publisher) {
  return !publisher.commonName.empty() && SubjectAttribute(cert, szOID_ORGANIZATION_NAME) == publisher.organisation &&
         SubjectAttribute(cert, szOID_COMMON_NAME) == publisher.commonName;
}

// Only "could not learn the revocation status" counts as offline; a revoked
// certificate answers CERT_E_REVOKED and stays refused.
bool RevocationUnreachable(LONG result) {
  return result == static_cast<LONG>(CERT_E_REVOCATION_FAILURE) || result == static_cast<LONG>(CRYPT_E_REVOCATION_OFFLINE);
}

SignatureVerdict Judge(TrustState& state, LONG result, const Publisher& publisher) {
  if (result == TRUST_E_NOSIGNATURE || result == TRUST_E_SUBJECT_FORM_UNKNOWN || result == TRUST_E_PROVIDER_UNKNOWN)
    return SignatureVerdict::Unsigned;
  if (result != ERROR_SUCCESS) return SignatureVerdict::Invalid;
  const PCCERT_CONTEXT signer = state.Signer();
  if (signer == nullptr) return SignatureVerdict::Invalid;
  return NamesThePublisher(signer, publisher) ? SignatureVerdict::Trusted : SignatureVerdict::ForeignPublisher;
}

SignatureVerdict Verify(const std::wstring& path, HANDLE file, const Publisher& publisher) {
  TrustState online(path, file, Revocation::WholeChain);
  const LONG result = online.Verify();
  if (!RevocationUnreachable(result)) return Judge(online, result, publisher);
  // The revocation servers could not answer: everything else must still hold.
  TrustState offline(path, file, Revocation::Unchecked);
  return Judge(offline, offline.Verify(), publisher);
}

}  // namespace

bool ProgramSignaturesSupported() { return true; }

SignatureVerdict VerifyProgramSignature(const std::wstring& path, const Publisher& publisher) {
  return Verify(path, nullptr, publisher);
}

SignatureVerdict VerifyProgramSignature(const PinnedFile& pinned, const std::wstring& path, const Publisher& publisher) {
  if (!pinned.Held() || pinned.NativeHandle() == nullptr) return SignatureVerdict::Unsigned;
  return Verify(path, static_cast<HANDLE>(pinned.NativeHandle()), publisher);
}

}  // namespace Platform
