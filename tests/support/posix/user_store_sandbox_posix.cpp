// POSIX: the environment already sandboxes the per-user stores.
#include "tests/support/user_store_sandbox.h"

class UserStoreSandbox::Impl {};

UserStoreSandbox::UserStoreSandbox(const std::filesystem::path&) {}
UserStoreSandbox::~UserStoreSandbox() = default;

void ForgetUserRegistryKey(const std::wstring&) {}
