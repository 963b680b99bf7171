/*
 * Computes a file's MD5 as hex by reading it in 64 KiB chunks into a Platform::Md5Digest. Any
 * failure, including an exception, becomes an empty string; the UTF-8 overload only converts the
 * path first.
 */
#include "utils/file_md5.h"

#include <cstdio>
#include <vector>

#include "platform/md5_digest.h"
#include "platform/paths.h"
#include "utils/text.h"

namespace Utils {

bool FeedRestOfFile(FILE* file, Platform::Md5Digest& digest) {
  // Larger chunks than the classic 1 KiB: same digest, far fewer calls.
  std::vector<unsigned char> chunk(1 << 16);
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    if (!digest.Update(chunk.data(), n)) return false;
  }
  // fread returns zero both at end of file and on a read error, so ferror tells the two apart.
  return !std::ferror(file);
}

std::string FileMd5Hex(const std::wstring& path) {
  if (path.empty()) return std::string();
  try {
    const Platform::OwnedFile file = Platform::OpenFile(path, "rb");
    if (!file) return std::string();
    Platform::Md5Digest digest;
    if (!FeedRestOfFile(file.get(), digest)) return std::string();
    return digest.FinishHex();
  } catch (...) {
    return std::string();
  }
}

std::string FileMd5Hex(const std::string& utf8Path) { return FileMd5Hex(Utf8ToWide(utf8Path)); }

}  // namespace Utils
