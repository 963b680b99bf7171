// System version on Windows: ntdll's RtlGetNtVersionNumbers (true numbers,
// not the compatibility-shimmed ones), WOW64 for the 64-bit question, and the
// Server 2003 R2 system metric.
#include <windows.h>

#include <string>

#include "platform/os_version.h"

namespace Platform {

bool IsWindows() { return true; }

OsVersionNumbers QueryWindowsVersion() {
  OsVersionNumbers numbers;
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return numbers;
  using GetNumbers = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
  const auto get = reinterpret_cast<GetNumbers>(
      reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
  if (get == nullptr) return numbers;
  DWORD major = 0, minor = 0, build = 0;
  get(&major, &minor, &build);
  numbers.available = true;
  numbers.major = major;
  numbers.minor = minor;
  numbers.build = build & 0x0FFFFFFF;  // the high bits mark free/checked builds
  BOOL wow64 = FALSE;
  numbers.is64Bit = ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
  numbers.server2003R2 = ::GetSystemMetrics(SM_SERVERR2) != 0;
  return numbers;
}

std::wstring OsFamilyName() { return L"Windows"; }

std::wstring KernelRelease() {
  const OsVersionNumbers numbers = QueryWindowsVersion();
  if (!numbers.available) return std::wstring();
  return std::to_wstring(numbers.major) + L"." + std::to_wstring(numbers.minor) + L"." +
         std::to_wstring(numbers.build);
}

}  // namespace Platform
