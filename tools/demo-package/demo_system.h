// What the demo programs need from the system, one file per system
// (demo_system_posix.cpp, demo_system_win32.cpp); everything else in the
// demo programs is portable C++.
#pragma once
#include <string>

// The separator the demo programs put between a folder and a name.
extern const char kDemoPathSeparator;

// The running program's own file.
std::string DemoSelfPath();
// Writes all of `bytes` to standard output in one write where possible,
// byte for byte (no line-end translation).
void WriteOut(const std::string& bytes);
// Starts a grandchild that keeps our standard output open until `file`
// exists (at most 60 s), and does not wait for it. On Windows the grandchild
// is this program again, started with "--hold-until=<file>".
void LeaveGrandchildUntil(const std::string& file);
// Ends the program as a crash does: by a signal, or by an exception status.
[[noreturn]] void CrashNow();
// Blocks until `file` exists, at most 60 s.
void WaitForFile(const std::string& file);
