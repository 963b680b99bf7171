// Debug output on Windows: the system's debug-output channel, which a
// debugger or a viewer of that channel shows; nothing reaches the console.
#include <windows.h>

#include "platform/debug_output.h"
#include "platform/debug_output_capture.h"

namespace Platform {

void DebugOutput(const std::wstring& record) {
  if (DeliverToCapture(record)) return;
  ::OutputDebugStringW(record.c_str());
}

}  // namespace Platform
