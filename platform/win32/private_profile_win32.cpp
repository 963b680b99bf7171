// Private-profile INI files on Windows: the system's own reader and writer.
// Writes that would inject keys or sections (line breaks, "=" in a key, "]"
// in a section name) are refused, as on every platform.
#include "platform/private_profile.h"
#include "platform/private_profile_rules.h"

#include <windows.h>

#include <vector>

// The system's own names, not ours.
#undef GetProfileString
#undef GetProfileInt
#undef WriteProfileString

namespace Platform {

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
  const std::wstring sectionName = TrimProfileSpaces(section);
  const std::wstring keyName = TrimProfileSpaces(key);
  if (!IsSafeProfileWrite(sectionName, keyName, value)) return false;
  return ::WritePrivateProfileStringW(sectionName.c_str(), keyName.c_str(), value.c_str(), path.c_str()) != FALSE;
}

}  // namespace Platform
