// The crash hook on Windows: the process's unhandled-exception filter, which
// answers "continue search" so the system's own crash handling follows, and
// abort and std::terminate, which end the process without an exception.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

#include "platform/crash_hook.h"

namespace Platform {
namespace {

std::atomic<CrashHandler> g_onCrash{nullptr};
std::atomic<bool> g_crashed{false};

// Runs the handler once, whichever way the crash arrives first (a
// terminate ends in abort, which must not report again).
void ReportOnce() {
  const CrashHandler onCrash = g_onCrash.load();
  if (onCrash != nullptr && !g_crashed.exchange(true)) onCrash();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
  ReportOnce();
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort raises SIGABRT first; the runtime resets the handler, so raising
// it again ends the process as abort does (exit code 3).
void OnAbort(int) {
  ReportOnce();
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

[[noreturn]] void OnTerminate() {
  ReportOnce();
  std::abort();
}

}  // namespace

void InstallCrashHook(CrashHandler onCrash) {
  g_onCrash = onCrash;
  ::SetUnhandledExceptionFilter(&OnUnhandledException);
  std::signal(SIGABRT, &OnAbort);
  std::set_terminate(&OnTerminate);
}

void RaiseAccessFault() {
  ::RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  std::abort();  // not reached: nothing continues a non-continuable exception
}

}  // namespace Platform
