// POSIX: the registry store lives under the test's own XDG_CONFIG_HOME.
#include "tests/support/user_registry.h"

void ForgetUserRegistryKey(const std::wstring&) {}
