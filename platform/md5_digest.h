// Incremental MD5 digest: feed bytes as they arrive, read the lowercase hex
// text at the end. POSIX: OpenSSL's libcrypto; Windows: the system's CNG
// (BCrypt) provider. Limits: one digest per object; a failed update makes
// the result empty.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace Platform {

class Md5Digest {
 public:
  Md5Digest();
  ~Md5Digest();
  Md5Digest(const Md5Digest&) = delete;
  Md5Digest& operator=(const Md5Digest&) = delete;

  // False once anything failed; later calls then do nothing.
  bool Update(const void* bytes, size_t size);
  // 32 lowercase hex digits; empty when the digest failed. Ends the digest.
  std::string FinishHex();

 private:
  class Impl;  // the crypto provider's state, in the platform's file
  std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
