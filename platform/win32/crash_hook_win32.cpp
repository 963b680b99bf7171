// The crash hook on Windows: the process's unhandled-exception filter. It
// answers "continue search", so the system's own crash handling follows.
#include <windows.h>

#include <atomic>

#include "platform/crash_hook.h"

namespace Platform {
namespace {

std::atomic<CrashHandler> g_onCrash{nullptr};
std::atomic<bool> g_crashed{false};

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
  const CrashHandler onCrash = g_onCrash.load();
  if (onCrash != nullptr && !g_crashed.exchange(true)) onCrash();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallCrashHook(CrashHandler onCrash) {
  g_onCrash = onCrash;
  ::SetUnhandledExceptionFilter(&OnUnhandledException);
}

}  // namespace Platform
