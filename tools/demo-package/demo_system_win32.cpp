// The demo programs' system calls on Windows.
#include <windows.h>

#include "tools/demo-package/demo_system.h"

// Implements the demo system layer with Win32 calls: output goes straight to the standard output
// handle, so no line ends are translated, and the grandchild is this same executable, located
// through DemoSelfPath.
const char kDemoPathSeparator = '\\';

std::string DemoSelfPath() {
  char path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the name was cut short, and that case also gives an empty path.
  return n > 0 && n < MAX_PATH ? std::string(path, n) : std::string();
}

void WriteOut(const std::string& bytes) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!::WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

void LeaveGrandchildUntil(const std::string& file) {
  const std::string self = DemoSelfPath();
  // Both parts are quoted so paths with spaces stay single arguments; the string is passed as
  // &line[0] because CreateProcessA wants a writable command line.
  std::string line = "\"" + self + "\" \"--hold-until=" + file + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // Inherits our standard handles (they came to us inheritable).
  if (::CreateProcessA(self.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &info)) {
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
}

void CrashNow() {
  // The status of an unhandled access violation, without a debugger being called.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(EXCEPTION_ACCESS_VIOLATION));
  ::ExitProcess(static_cast<UINT>(EXCEPTION_ACCESS_VIOLATION));
}
