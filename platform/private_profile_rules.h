// For the platforms' private-profile writers: which writes are refused
// because they would inject keys or sections into the file.
#pragma once
#include <string>

namespace Platform {

// The blanks INI names and values are trimmed of.
bool IsProfileSpace(wchar_t c);
// Those blanks at both ends removed, as INI names are read.
std::wstring TrimProfileSpaces(const std::wstring& text);
// False for an empty section or key, a line break anywhere, "]" in the
// section, "=" in the key or a key starting with "[" (names already trimmed).
bool IsSafeProfileWrite(const std::wstring& sectionName, const std::wstring& keyName, const std::wstring& value);

}  // namespace Platform
