// The shell's "open" verb on Windows: ShellExecuteW.
#include <windows.h>
#include <shellapi.h>

#include "platform/shell_open.h"

namespace Platform {

bool ShellOpen(const std::wstring& target, const std::wstring& workingFolder, bool maximized) {
  if (target.empty()) return false;
  const HINSTANCE result =
      ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  // Values above 32 mean success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace Platform
