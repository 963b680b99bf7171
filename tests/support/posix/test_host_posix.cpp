// POSIX tests run natively.
#include "tests/support/test_host.h"

bool RunningUnderWine() { return false; }

bool NamedMutexExists(const std::wstring&) { return false; }
