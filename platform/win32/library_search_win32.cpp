// Pins DLL loading to System32: for later LoadLibrary calls through the
// process's default search directories (where the system offers them,
// Windows 7 with its 2011 loader update and later), and for the delay-loaded
// imports through the loader hook below, which works on every version.
#include <windows.h>
#include <delayimp.h>

#include <string>

#include "platform/library_search.h"

namespace {

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// A delay-loaded DLL is loaded by its full System32 path, never searched for.
FARPROC WINAPI LoadDelayedDllFromSystem(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
  const std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  std::wstring path = folder + L"\\";
  for (const char* c = info->szDll; *c != '\0'; ++c) path += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  // Its own imports are searched from its folder (System32) first.
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return reinterpret_cast<FARPROC>(module);
}

}  // namespace

// The delay-load helper asks this hook before it loads a DLL itself. Every
// program links this file (platform's link options name the hook), so no
// program can load a delayed import the plain way.
PfnDliHook __pfnDliNotifyHook2 = LoadDelayedDllFromSystem;
PfnDliHook __pfnDliFailureHook2 = nullptr;

namespace Platform {

void RestrictLibrarySearchToSystem() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const auto setDefault = kernel == nullptr ? nullptr
      : reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault != nullptr) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Takes the current folder out of the older search order too.
  ::SetDllDirectoryW(L"");
}

}  // namespace Platform
