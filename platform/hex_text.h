// Bytes as lowercase hexadecimal text (digests).
#pragma once
#include <cstddef>
#include <string>

namespace Platform {

inline std::string LowerHex(const unsigned char* bytes, size_t size) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 0x0F];
  }
  return hex;
}

}  // namespace Platform
