#include "tests/signatures/test_root_store_win32.h"

#include <windows.h>
#include <wincrypt.h>

#include "platform/paths.h"

namespace {

// The local machine's root store: the one the chain engine trusts without
// asking the user (the current user's would show a confirmation on Windows).
HCERTSTORE OpenRoots() {
  return ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
}

}  // namespace

TrustedTestRoot::TrustedTestRoot(const std::wstring& derFile) {
  Platform::ReadWholeFile(derFile, 1 << 20, der_);
  HCERTSTORE store = OpenRoots();
  if (store == nullptr || der_.empty()) return;
  added_ = ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der_.data(), static_cast<DWORD>(der_.size()),
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
  ::CertCloseStore(store, 0);
}

TrustedTestRoot::~TrustedTestRoot() {
  if (!added_) return;
  HCERTSTORE store = OpenRoots();
  if (store == nullptr) return;
  PCCERT_CONTEXT cert =
      ::CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(), static_cast<DWORD>(der_.size()));
  if (cert != nullptr) {
    PCCERT_CONTEXT stored = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert, nullptr);
    if (stored != nullptr) ::CertDeleteCertificateFromStore(stored);  // frees `stored`
    ::CertFreeCertificateContext(cert);
  }
  ::CertCloseStore(store, 0);
}
