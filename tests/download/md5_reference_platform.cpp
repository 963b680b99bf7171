// The tests' MD5 where OpenSSL is not at hand (the Windows build): the
// platform's digest, which the platform tests check against known answers.
#include "platform/md5_digest.h"
#include "tests/download/download_test_support.h"

std::string Md5Hex(const std::string& bytes) {
  Platform::Md5Digest digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.FinishHex();
}
