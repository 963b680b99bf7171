/*
 * Turns the package's output into lines and reads their values. ProtocolLines splits the text, the
 * caller matches a key prefix, RestOfLine cuts off the value, and the number readers parse its
 * start.
 */
#include "install/protocol_values.h"
#include "platform/code_page.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>

std::vector<std::wstring> ProtocolLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t feed = text.find(L'\n', start);
    if (feed == std::wstring::npos) feed = text.size();
    size_t end = feed;
    // Example: "a\r\nb" gives "a" and "b"; "a\n" gives only "a", because start then equals the
    // size and the loop ends.
    if (end > start && text[end - 1] == L'\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = feed + 1;
  }
  return lines;
}

std::wstring RestOfLine(const std::wstring& line, const std::wstring& key) {
  // The line is assumed to begin with key (the caller checks the prefix). A value over the limit
  // comes back empty rather than cut short.
  if (line.size() <= key.size()) return std::wstring();
  std::wstring value = line.substr(key.size());
  return value.size() > kMaxValueChars ? std::wstring() : value;
}

bool LeadingDouble(const std::wstring& text, double& value) {
  value = 0.0;
  const wchar_t* start = text.c_str();
  wchar_t* end = nullptr;
  const double parsed = std::wcstod(start, &end);
  if (end == start) return false;
  value = parsed;
  return true;
}

bool LeadingInt(const std::wstring& text, int32_t& value, size_t* consumed) {
  value = 0;
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  const size_t digitsStart = i;
  uint32_t magnitude = 0;
  // The magnitude wraps modulo 2^32. Negating in unsigned and then casting keeps "-5" as -5.
  // consumed counts the leading blanks and the sign as well as the digits.
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    magnitude = magnitude * 10u + static_cast<uint32_t>(text[i] - L'0');
  if (i == digitsStart) return false;
  value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  if (consumed) *consumed = i;
  return true;
}

unsigned PackageCodePage(const std::wstring& trimmedValue) {
  if (trimmedValue == L"UTF8") return Platform::kCodePageUtf8;
  if (trimmedValue == L"ACP") return 0;
  const wchar_t* start = trimmedValue.c_str();
  wchar_t* end = nullptr;
  errno = 0;
  const long parsed = std::wcstol(start, &end, 10);
  // wcstol skips leading blanks and stops at the first non-digit, so "20 x" gives 20.
  if (end == start || errno == ERANGE || parsed < 0 || parsed > 65535) return 0;
  return static_cast<unsigned>(parsed);
}
