// Interrupt requests on Windows: the console's Ctrl+C, Ctrl+Break and close
// events. The handler runs on a thread of its own, so it only sets the flag.
#include <windows.h>

#include <atomic>

#include "platform/interrupt_requests.h"

namespace Platform {
namespace {

std::atomic<bool> g_requested{false};
std::atomic<bool> g_installed{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      g_requested = true;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchInterruptRequests() {
  if (g_installed.exchange(true)) return;
  ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

bool InterruptRequested() { return g_requested; }

}  // namespace Platform
