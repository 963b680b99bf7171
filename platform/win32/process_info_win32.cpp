// Facts about the running process on Windows.
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/code_page.h"
#include "platform/process_info.h"

namespace Platform {

uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }
uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }

void SetCurrentThreadName(const std::string& name) {
  // SetThreadDescription exists from Windows 10 1607 on; older systems keep
  // their threads unnamed (the debugger-exception way needs SEH, which this
  // compiler does not offer).
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  // The function is looked up at run time, so the program still loads where kernel32 lacks it. The
  // cast goes through a plain function pointer type on the way.
  const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "SetThreadDescription")));
  // The UTF-8 name is widened for the call, and its HRESULT is ignored, so on failure the thread
  // simply stays unnamed.
  if (set != nullptr) set(::GetCurrentThread(), MultiByteToWide(name, kCodePageUtf8).c_str());
}

std::wstring ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  // A result equal to the buffer size means the path was truncated. The buffer then doubles: 260,
  // 520, …, 16640, 33280. At 33280 or above, a further truncation returns an empty string.
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::wstring();
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    if (buffer.size() >= 32768) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::wstring> ProcessArguments() {
  int count = 0;
  // CommandLineToArgvW returns one block holding every argument, which unique_ptr frees with
  // LocalFree. A null result yields an empty vector.
  std::unique_ptr<LPWSTR, decltype(&::LocalFree)> argv(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                       &::LocalFree);
  std::vector<std::wstring> args;
  if (!argv) return args;
  for (int i = 0; i < count; ++i) args.emplace_back(argv.get()[i]);
  return args;
}

}  // namespace Platform
