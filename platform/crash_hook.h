// The process's crash hook: `onCrash` runs once when the process crashes,
// on the thread that crashed, then the system's own crash handling goes on
// (POSIX: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and std::terminate; the
// default action is restored and the signal raised again, so the process
// still dies by it and a core dump is still written where enabled.
// Windows: unhandled exceptions, abort and std::terminate; the process
// ends with the exception's status, or 3 after an abort).
// `onCrash` should do as little as it can: the process is in an unknown state.
#pragma once

namespace Platform {

using CrashHandler = void (*)();
void InstallCrashHook(CrashHandler onCrash);

// Crashes the way a bad pointer does (POSIX: SIGSEGV; Windows: an access
// violation), without the undefined behaviour that sanitizer builds would
// stop at first. For the crash hook's tests.
[[noreturn]] void RaiseAccessFault();

}  // namespace Platform
