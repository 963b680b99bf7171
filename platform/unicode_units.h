// The UTF-8 / UTF-16 / UTF-32 rules behind wide_text.h, written once for
// either width of code unit: char16_t units carry code points above U+FFFF
// as surrogate pairs, char32_t units carry code points. Pure and header-only
// so that tests exercise both widths on any target.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {
namespace Unicode {

constexpr char32_t kReplacement = 0xFFFD;

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
inline bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One well-formed UTF-8 sequence at the start of `in`: its length in bytes
// (0 when malformed: bad lead or trail byte, truncated, overlong, surrogate,
// above U+10FFFF) and the code point.
inline size_t DecodeUtf8(std::string_view in, char32_t& code) {
  if (in.empty()) return 0;
  const auto lead = static_cast<unsigned char>(in[0]);
  size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (in.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto trail = static_cast<unsigned char>(in[i]);
    if ((trail & 0xC0) != 0x80) return 0;
    code = (code << 6) | (trail & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || IsSurrogate(code)) return 0;
  return length;
}

// Appends a code point (or a lone surrogate value, kept as it is).
template <typename Unit>
void AppendCodePoint(std::basic_string<Unit>& out, char32_t code) {
  static_assert(sizeof(Unit) == 2 || sizeof(Unit) == 4, "UTF-16 or UTF-32 units");
  if (sizeof(Unit) == 2 && code >= 0x10000) {
    code -= 0x10000;
    out += static_cast<Unit>(0xD800 + (code >> 10));
    out += static_cast<Unit>(0xDC00 + (code & 0x3FF));
    return;
  }
  out += static_cast<Unit>(code);
}

// Strict: false on the first malformed sequence (`out` is cleared then).
template <typename Unit>
bool Utf8ToUnits(std::string_view in, std::basic_string<Unit>& out) {
  out.clear();
  out.reserve(in.size());
  while (!in.empty()) {
    char32_t code = 0;
    const size_t used = DecodeUtf8(in, code);
    if (used == 0) {
      out.clear();
      return false;
    }
    AppendCodePoint(out, code);
    in.remove_prefix(used);
  }
  return true;
}

// Lenient: each byte that does not start a well-formed sequence becomes U+FFFD.
template <typename Unit>
std::basic_string<Unit> Utf8ToUnitsReplacing(std::string_view in) {
  std::basic_string<Unit> out;
  out.reserve(in.size());
  while (!in.empty()) {
    char32_t code = 0;
    size_t used = DecodeUtf8(in, code);
    if (used == 0) code = kReplacement, used = 1;
    AppendCodePoint(out, code);
    in.remove_prefix(used);
  }
  return out;
}

// UTF-16 units: pairs are joined, a lone surrogate is kept as it is.
template <typename Unit>
std::basic_string<Unit> Utf16ToUnits(std::u16string_view in) {
  std::basic_string<Unit> out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t code = in[i];
    if (IsHighSurrogate(code) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    }
    AppendCodePoint(out, code);
  }
  return out;
}

// UTF-8 of the units; what is not a scalar value (a lone surrogate, a value
// above U+10FFFF) becomes '?'.
template <typename Unit>
std::string UnitsToUtf8(std::basic_string_view<Unit> in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t code = static_cast<char32_t>(in[i]);
    if (sizeof(Unit) == 2 && IsHighSurrogate(code) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(in[i + 1]) - 0xDC00);
      ++i;
    }
    if (IsSurrogate(code) || code > 0x10FFFF) {
      out += '?';
    } else if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace Unicode
}  // namespace Platform
