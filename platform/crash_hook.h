// The process's crash hook: `onCrash` runs once when the process crashes,
// on the thread that crashed, then the system's own crash handling goes on
// (POSIX: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and std::terminate; the
// default action is restored and the signal raised again, so the process
// still dies by it and a core dump is still written where enabled).
// `onCrash` should do as little as it can: the process is in an unknown state.
#pragma once

namespace Platform {

using CrashHandler = void (*)();
void InstallCrashHook(CrashHandler onCrash);

}  // namespace Platform
