// Wine's ntdll exports its version; a real Windows' does not.
#include <windows.h>

#include "tests/support/test_host.h"

bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
