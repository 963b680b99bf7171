// Test-only: trusts a certificate authority in the local machine's root store
// of the running system (the Wine prefix under test) for the life of the object.
// Windows only, and the one test file that speaks to the certificate store.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TrustedTestRoot {
 public:
  explicit TrustedTestRoot(const std::wstring& derFile);
  ~TrustedTestRoot();  // removes the authority again
  TrustedTestRoot(const TrustedTestRoot&) = delete;
  TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;
  bool Added() const { return added_; }

 private:
  bool added_ = false;
  std::vector<uint8_t> der_;
};
