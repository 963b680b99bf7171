// What the test programs run on beyond the target system: whether Windows
// is emulated by Wine, whose system services (URL monikers, exception
// handling) behave differently from a real Windows in places. One
// implementation per system (posix/, win32/).
#pragma once
#include <string>

bool RunningUnderWine();

// Whether a named mutex called `name` exists, looked up with the system's
// own call rather than the product's lock (Windows; POSIX has none: false).
bool NamedMutexExists(const std::wstring& name);

// Skips a case that needs a real Windows where Wine's service differs.
#define SKIP_UNDER_WINE(reason) \
  if (RunningUnderWine()) GTEST_SKIP() << "Wine: " << reason
