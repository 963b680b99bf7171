#include "utils/file_md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/paths.h"
#include "utils/text.h"

namespace Utils {

std::string FileMd5Hex(const std::wstring& path) {
  if (path.empty()) return std::string();
  try {
    const Platform::OwnedFile file = Platform::OpenFile(path, "rb");
    if (!file) return std::string();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::string();
    // Larger chunks than the classic 1 KiB: same digest, far fewer calls.
    std::vector<unsigned char> chunk(1 << 16);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
      if (EVP_DigestUpdate(ctx.get(), chunk.data(), n) != 1) return std::string();
    }
    if (std::ferror(file.get())) return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
      hex += kHex[digest[i] >> 4];
      hex += kHex[digest[i] & 0x0F];
    }
    return hex;
  } catch (...) {
    return std::string();
  }
}

std::string FileMd5Hex(const std::string& utf8Path) { return FileMd5Hex(Utf8ToWide(utf8Path)); }

}  // namespace Utils
