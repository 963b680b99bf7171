// MD5 digest of a file as 32 lowercase hex digits; empty on any failure.
#pragma once
#include <string>

namespace Utils {

std::string FileMd5Hex(const std::wstring& path);
// The same for a UTF-8 path (tools and tests).
std::string FileMd5Hex(const std::string& utf8Path);

}  // namespace Utils
