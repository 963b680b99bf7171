// Code-page conversions on Windows: the system's own converters. Code page 0
// is the system ANSI code page, as CP_ACP.
#include <windows.h>

#include "platform/code_page.h"

namespace Platform {

std::wstring MultiByteToWide(const std::string& input, unsigned codePage) {
  // As on POSIX, the text ends at an embedded zero.
  const std::string text = input.substr(0, input.find('\0'));
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(needed), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), length, &out[0], needed);
  return out;
}

std::string WideToMultiByte(const std::wstring& text, unsigned codePage) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int needed = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string out(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(codePage, 0, text.data(), length, &out[0], needed, nullptr, nullptr);
  return out;
}

}  // namespace Platform
