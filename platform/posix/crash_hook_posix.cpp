#include "platform/crash_hook.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace Platform {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::atomic<CrashHandler> handler{nullptr};
std::atomic<bool> reported{false};

// Runs the handler once, whichever way the crash arrives first (a
// terminate ends in SIGABRT, which must not report again).
void ReportOnce() {
  if (reported.exchange(true)) return;
  if (CrashHandler onCrash = handler.load()) onCrash();
}

void OnCrashSignal(int signalNumber) {
  // The reports take locks the crashed thread may hold: never let them
  // turn a crash into a hang.
  alarm(10);
  ReportOnce();
  // SA_RESETHAND has put the default action back: raising again ends the
  // process by this signal (a fault re-executes and faults again anyway).
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

[[noreturn]] void OnTerminate() {
  ReportOnce();
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace

void InstallCrashHook(CrashHandler onCrash) {
  handler.store(onCrash);
  struct sigaction action {};
  action.sa_handler = &OnCrashSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signalNumber : kCrashSignals) sigaction(signalNumber, &action, nullptr);
  std::set_terminate(&OnTerminate);
}

void RaiseAccessFault() {
  raise(SIGSEGV);
  std::abort();  // only if the signal is blocked or ignored
}

}  // namespace Platform
