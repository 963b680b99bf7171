// MD5 through OpenSSL's EVP interface.
#include <openssl/evp.h>

#include "platform/hex_text.h"
#include "platform/md5_digest.h"

namespace Platform {

// Owns one OpenSSL digest context. ok_ turns false on any failed step and after finishing, so
// later updates and finishes do nothing.
class Md5Digest::Impl {
 public:
  Impl() : ctx_(EVP_MD_CTX_new()) { ok_ = ctx_ != nullptr && EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) == 1; }
  ~Impl() { EVP_MD_CTX_free(ctx_); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  bool Update(const void* bytes, size_t size) {
    // A zero-size update skips OpenSSL and leaves ok_ as it was.
    if (ok_ && size > 0) ok_ = EVP_DigestUpdate(ctx_, bytes, size) == 1;
    return ok_;
  }
  std::string FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok_ || EVP_DigestFinal_ex(ctx_, digest, &length) != 1) {
      ok_ = false;
      return std::string();
    }
    // Each object yields one hex result; a second FinishHex returns an empty string.
    ok_ = false;  // finished: no further updates
    return LowerHex(digest, length);
  }

 private:
  EVP_MD_CTX* ctx_;
  bool ok_ = false;
};

Md5Digest::Md5Digest() : impl_(new Impl) {}
Md5Digest::~Md5Digest() = default;
bool Md5Digest::Update(const void* bytes, size_t size) { return impl_->Update(bytes, size); }
std::string Md5Digest::FinishHex() { return impl_->FinishHex(); }

}  // namespace Platform
