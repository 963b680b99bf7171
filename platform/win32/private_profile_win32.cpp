// Private-profile INI files on Windows: the system's own reader and writer.
// Writes that would inject keys or sections (line breaks, "=" in a key, "]"
// in a section name) are refused, as on every platform.
#include "platform/private_profile.h"

#include <windows.h>

#include <vector>

// The system's own names, not ours.
#undef GetProfileString
#undef GetProfileInt
#undef WriteProfileString

namespace Platform {
namespace {

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

std::wstring TrimSpaces(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

std::wstring GetProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue,
                              const std::wstring& path, size_t bufferChars) {
  if (bufferChars == 0) return std::wstring();
  std::vector<wchar_t> buffer(bufferChars, L'\0');
  const DWORD n = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                             static_cast<DWORD>(bufferChars), path.c_str());
  return std::wstring(buffer.data(), n);
}

int GetProfileInt(const std::wstring& section, const std::wstring& key, int defaultValue, const std::wstring& path) {
  return static_cast<int>(::GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, path.c_str()));
}

bool WriteProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                        const std::wstring& path) {
  const std::wstring sectionName = TrimSpaces(section);
  const std::wstring keyName = TrimSpaces(key);
  if (sectionName.empty() || keyName.empty() || HasLineBreak(sectionName) || HasLineBreak(keyName) ||
      HasLineBreak(value) || sectionName.find(L']') != std::wstring::npos || keyName.find(L'=') != std::wstring::npos ||
      keyName[0] == L'[')
    return false;
  return ::WritePrivateProfileStringW(sectionName.c_str(), keyName.c_str(), value.c_str(), path.c_str()) != FALSE;
}

}  // namespace Platform
