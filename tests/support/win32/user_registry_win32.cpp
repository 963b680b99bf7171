// Windows: the key is deleted from HKEY_CURRENT_USER with its subkeys.
#include <windows.h>

#include "tests/support/user_registry.h"

void ForgetUserRegistryKey(const std::wstring& keyPath) { ::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str()); }
