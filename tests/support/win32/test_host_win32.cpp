// Wine's ntdll exports its version; a real Windows' does not.
#include <windows.h>

#include "tests/support/test_host.h"

bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool NamedMutexExists(const std::wstring& name) {
  const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  if (mutex == nullptr) return false;
  ::CloseHandle(mutex);
  return true;
}
