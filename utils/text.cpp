/*
 * Text helpers: code-page and UTF-8 conversion through the platform layer, URL encoding,
 * replacing, trimming and a few string tests. Each conversion catches every exception and returns
 * an empty string, so a failure looks the same as empty input.
 */
#include "utils/text.h"

#include "platform/code_page.h"
#include "platform/wide_text.h"

namespace Utils {

std::wstring ToWide(const std::string& text, unsigned codePage) {
  try {
    return Platform::MultiByteToWide(text, codePage);
  } catch (...) {
    return std::wstring();
  }
}

std::string ToNarrow(const std::wstring& text, unsigned codePage) {
  try {
    return Platform::WideToMultiByte(text, codePage);
  } catch (...) {
    return std::string();
  }
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  try {
    Platform::Utf8ToWide(text, out);
  } catch (...) {
    out.clear();
  }
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  try {
    // Like the system converter, the text ends at an embedded zero.
    std::string out = Platform::WideToUtf8(text);
    const size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    return out;
  } catch (...) {
    return std::string();
  }
}

std::wstring UrlEncode(const std::wstring& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string bytes = WideToUtf8(text);
  std::wstring out;
  out.reserve(bytes.size() * 3);
  for (unsigned char b : bytes) {
    // Printable ASCII other than the blank is copied unchanged, even reserved characters such as
    // '&' or '/'. A blank becomes '+', and every other byte, including each byte of a multibyte
    // UTF-8 sequence, becomes %XX: "é" is C3 A9 in UTF-8 and gives "%C3%A9".
    if (b >= 0x21 && b <= 0x7E) {
      out += static_cast<wchar_t>(b);
    } else if (b == 0x20) {
      out += L'+';
    } else {
      out += L'%';
      out += static_cast<wchar_t>(kHex[b >> 4]);
      out += static_cast<wchar_t>(kHex[b & 0x0F]);
    }
  }
  return out;
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  // A `to` containing `from` would never end; callers never pass one.
  if (from.empty() || to.find(from) != std::wstring::npos) return text;
  // Each search restarts from the beginning, so a match formed where the replacement meets its
  // neighbours is replaced too: "aab" with "ab" to "b" becomes "ab" and then "b".
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from)) text.replace(at, from.size(), to);
  return text;
}

namespace {
constexpr const wchar_t* kWhitespace = L" \t\n\v\f\r";
}

std::wstring TrimLeft(const std::wstring& text) {
  // Empty or all-whitespace text gives an empty string.
  const size_t first = text.find_first_not_of(kWhitespace);
  return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

std::wstring TrimRight(const std::wstring& text) {
  const size_t last = text.find_last_not_of(kWhitespace);
  return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

std::wstring Trim(const std::wstring& text) { return TrimLeft(TrimRight(text)); }

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  // compare clamps the length to what is left of text, so a prefix longer than text never matches
  // and an empty prefix always matches.
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::wstring ToWideDecimal(uint64_t value) { return std::to_wstring(value); }

std::string UrlParentSegment(const std::string& url) {
  const size_t last = url.rfind('/');
  if (url.empty() || last == std::string::npos) return std::string();
  const std::string head = url.substr(0, last);
  const size_t before = head.rfind('/');
  if (before == std::string::npos) return std::string();
  return head.substr(before + 1);
}

}  // namespace Utils
