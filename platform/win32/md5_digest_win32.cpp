// MD5 through the system's CNG provider (BCrypt).
#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "platform/hex_text.h"
#include "platform/md5_digest.h"

namespace Platform {

class Md5Digest::Impl {
 public:
  Impl() {
    ok_ = BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_MD5_ALGORITHM, nullptr, 0)) &&
          BCRYPT_SUCCESS(::BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0));
  }
  ~Impl() {
    if (hash_ != nullptr) ::BCryptDestroyHash(hash_);
    if (algorithm_ != nullptr) ::BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  bool Update(const void* bytes, size_t size) {
    // BCryptHashData takes at most a ULONG at a time.
    const auto* data = static_cast<const unsigned char*>(bytes);
    while (ok_ && size > 0) {
      const ULONG chunk = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
      ok_ = BCRYPT_SUCCESS(::BCryptHashData(hash_, const_cast<PUCHAR>(data), chunk, 0));
      data += chunk;
      size -= chunk;
    }
    return ok_;
  }
  std::string FinishHex() {
    unsigned char digest[16];
    if (!ok_ || !BCRYPT_SUCCESS(::BCryptFinishHash(hash_, digest, sizeof(digest), 0))) {
      ok_ = false;
      return std::string();
    }
    ok_ = false;  // finished: no further updates
    return LowerHex(digest, sizeof(digest));
  }

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
  bool ok_ = false;
};

Md5Digest::Md5Digest() : impl_(new Impl) {}
Md5Digest::~Md5Digest() = default;
bool Md5Digest::Update(const void* bytes, size_t size) { return impl_->Update(bytes, size); }
std::string Md5Digest::FinishHex() { return impl_->FinishHex(); }

}  // namespace Platform
