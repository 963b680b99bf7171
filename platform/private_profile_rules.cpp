/*
 * Trims and checks INI text the way the profile readers parse it. A write that passes these checks
 * cannot add an extra line, section header or key.
 */
#include "platform/private_profile_rules.h"

namespace Platform {
namespace {

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

}  // namespace

bool IsProfileSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

std::wstring TrimProfileSpaces(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsProfileSpace(text[begin])) ++begin;
  while (end > begin && IsProfileSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool IsSafeProfileWrite(const std::wstring& sectionName, const std::wstring& keyName, const std::wstring& value) {
  return !sectionName.empty() && !keyName.empty() && !HasLineBreak(sectionName) && !HasLineBreak(keyName) &&
         !HasLineBreak(value) && sectionName.find(L']') == std::wstring::npos &&
         keyName.find(L'=') == std::wstring::npos && keyName[0] != L'[';
}

}  // namespace Platform
