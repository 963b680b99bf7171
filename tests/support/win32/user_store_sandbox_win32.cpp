// Windows: HKEY_CURRENT_USER of this process overridden by a scratch key
// (RegOverridePredefKey), with "User Shell Folders" values that send
// AppData and LocalAppData into the test's root.
#include <windows.h>

#include <atomic>
#include <string>

#include "tests/support/user_store_sandbox.h"

namespace {

// Parent key under HKEY_CURRENT_USER; each sandbox gets its own subkey beneath it.
constexpr const wchar_t* kScratchParent = L"Software\\VelmoraTests";

// The byte count includes the terminating null, e.g. a 10-character path gives 22 bytes.
void SetExpandString(HKEY key, const wchar_t* name, const std::wstring& value) {
  ::RegSetValueExW(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

class UserStoreSandbox::Impl {
 public:
  explicit Impl(const std::filesystem::path& root) {
    static std::atomic<unsigned> counter{0};
    // A name such as "Software\VelmoraTests\1234-0" is unique per process id and per sandbox
    // within the process, so parallel or successive sandboxes never share a key.
    keyPath_ = std::wstring(kScratchParent) + L"\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(counter++);
    // Volatile keys are not kept across a system restart. Subkeys of a volatile key must be
    // volatile too, hence the same option below.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, &scratch_, nullptr) != ERROR_SUCCESS) {
      // On failure nothing is overridden: this process keeps the real HKEY_CURRENT_USER, and the
      // destructor does nothing.
      scratch_ = nullptr;
      return;
    }
    HKEY folders = nullptr;
    // If this subkey cannot be made, HKEY_CURRENT_USER is still overridden, only without the two
    // folder values.
    if (::RegCreateKeyExW(scratch_, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0,
                          nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &folders, nullptr) == ERROR_SUCCESS) {
      std::filesystem::create_directories(root / "AppData");
      std::filesystem::create_directories(root / "LocalAppData");
      SetExpandString(folders, L"AppData", (root / "AppData").wstring());
      SetExpandString(folders, L"Local AppData", (root / "LocalAppData").wstring());
      ::RegCloseKey(folders);
    }
    ::RegOverridePredefKey(HKEY_CURRENT_USER, scratch_);
  }
  ~Impl() {
    // The override is undone first, so the RegDeleteTreeW below reaches the real user's key that
    // holds the scratch subkey.
    if (scratch_ == nullptr) return;
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(scratch_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
  }

 private:
  std::wstring keyPath_;
  HKEY scratch_ = nullptr;
};

UserStoreSandbox::UserStoreSandbox(const std::filesystem::path& root) : impl_(std::make_unique<Impl>(root)) {}
UserStoreSandbox::~UserStoreSandbox() = default;

void ForgetUserRegistryKey(const std::wstring& keyPath) { ::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str()); }
