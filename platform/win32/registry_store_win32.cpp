// The per-user registry on Windows: string values under HKEY_CURRENT_USER.
#include <windows.h>

#include "platform/registry_store.h"

namespace Platform {
namespace {

// Owns one HKEY filled through Out() and closes it when it goes out of scope. Copying is deleted
// so the key is closed only once.
class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::wstring> ReadUserRegistryString(const std::wstring& keyPath, const std::wstring& valueName) {
  KeyHandle key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  DWORD bytes = 0;
  // The first query only sizes the value. Any type other than a string type yields nullopt, and
  // REG_EXPAND_SZ comes back unexpanded.
  if (::RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  // The extra character leaves room when the stored text has no terminator: "abc" stored as 6
  // bytes gets a 4-character buffer.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  // If the value grows between the two queries, this call fails and the read yields nullopt.
  if (::RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // The stored bytes may or may not end in a terminator.
  value.resize(size / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

bool WriteUserRegistryString(const std::wstring& keyPath, const std::wstring& valueName, const std::wstring& value) {
  KeyHandle key;
  // The key and any missing parent keys are created when absent.
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
    return false;
  // The size counts the terminator: "abc" is stored as 8 bytes.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          bytes) == ERROR_SUCCESS;
}

// Only builds a display path and never touches the registry.
std::wstring UserRegistryStorePath(const std::wstring& keyPath) { return L"HKEY_CURRENT_USER\\" + keyPath; }

}  // namespace Platform
