// Debug output on Windows: the system's debug-output channel, which a
// debugger or a viewer of that channel shows; the console gets a copy only
// when it was asked for (-verbose).
#include <windows.h>

#include <cstdio>

#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/debug_output_capture.h"

namespace Platform {

void DebugOutput(const std::wstring& record) {
  if (DeliverToCapture(record)) return;
  ::OutputDebugStringW(record.c_str());
  if (!DebugOutputToConsole()) return;
  // Through the C runtime's stream: a GUI-subsystem program may have had
  // it reopened on its parent's console. One locked write per record keeps
  // records from different threads apart.
  const std::string bytes = WideToMultiByte(record, kCodePageUtf8);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

}  // namespace Platform
