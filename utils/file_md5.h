// MD5 digest of a file as 32 lowercase hex digits; empty on any failure.
#pragma once
#include <cstdio>
#include <string>

namespace Platform {
class Md5Digest;
}

namespace Utils {

std::string FileMd5Hex(const std::wstring& path);
// The same for a UTF-8 path (tools and tests).
std::string FileMd5Hex(const std::string& utf8Path);
// Feeds what is left of `file` (from its current position) to `digest`;
// false on a read error or a failed update.
bool FeedRestOfFile(FILE* file, Platform::Md5Digest& digest);

}  // namespace Utils
