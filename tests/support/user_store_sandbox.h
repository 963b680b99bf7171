// Keeps tests away from the real user's per-user stores (the registry and
// the shell folders AppData / LocalAppData). On POSIX the environment of
// install_sandbox.h already points them into the test's root, for this
// process and its children, so both calls do nothing there. On Windows:
//  - UserStoreSandbox redirects HKEY_CURRENT_USER of this process to a fresh
//    scratch key whose shell folders point into `root`; child processes
//    still see the real user's stores.
//  - ForgetUserRegistryKey deletes a key of the real user, for tests whose
//    child processes write there.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

class UserStoreSandbox {
 public:
  explicit UserStoreSandbox(const std::filesystem::path& root);
  ~UserStoreSandbox();  // puts the real stores back and deletes the scratch key
  UserStoreSandbox(const UserStoreSandbox&) = delete;
  UserStoreSandbox& operator=(const UserStoreSandbox&) = delete;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// `keyPath` under the real user's key, e.g. L"Software\\PelkoSoft\\Velmora".
void ForgetUserRegistryKey(const std::wstring& keyPath);
