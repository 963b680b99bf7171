// Which system the tests run on, read from the platform seam's own rules, for
// the few cases whose expectations are one system's behaviour.
#pragma once
#include "platform/paths.h"

inline bool TargetIsWindows() { return Platform::kPathSeparator == L'\\'; }
// What a program's file name ends with: ".exe" on Windows, nothing on POSIX.
inline const char* ExeSuffix() { return TargetIsWindows() ? ".exe" : ""; }

// Skips a case whose behaviour is the POSIX implementation's own.
#define SKIP_ON_WINDOWS(reason) \
  if (TargetIsWindows()) GTEST_SKIP() << "Windows: " << reason
