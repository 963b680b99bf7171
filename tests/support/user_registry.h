// The real user's registry for tests whose programs write there. On POSIX
// the store follows XDG_CONFIG_HOME, which the tests point into their own
// root, so there is nothing to clear; on Windows the key is the user's own
// (in the Wine prefix under Wine) and tests that write it hold the
// product-process lock and clear it before and after.
#pragma once
#include <string>

// Deletes `keyPath` (e.g. L"Software\\PelkoSoft\\Velmora") with everything
// under it from the user's key; nothing on POSIX.
void ForgetUserRegistryKey(const std::wstring& keyPath);
