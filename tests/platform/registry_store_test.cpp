/*
 * Exercises the per-user string store, which on Windows is the user's registry and elsewhere a
 * file per key under XDG_CONFIG_HOME. Each test points XDG_CONFIG_HOME at its own scratch folder.
 * Written values must read back exactly, and value names match without regard to case. The POSIX
 * store also refuses key paths that climb out of its folder and values containing a line break.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include "tests/support/env_override.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"

namespace {

// Not the installation's own key: on Windows this is the user's real
// registry, which the install tests use at the same time.
constexpr const wchar_t* kKey = L"Software\\PelkoSoft\\VelmoraStoreTest";

TEST(RegistryStore, ValuesRoundTripExactly) {
  ScratchFolder folder;
  EnvOverride config("XDG_CONFIG_HOME", folder.Path().string().c_str());
  // The values cover blanks, quotes, '=' and ';', the empty string and non-Latin text. Each is
  // read back under the lower-case name "installpath" to show names ignore case.
  const std::wstring values[] = {L"C:\\Program Files\\Velmora", L"  padded  ", L"\"quoted\"", L"", L"a=b;c",
                                 L"\u4E2D\u6587"};
  for (const std::wstring& value : values) {
    ASSERT_TRUE(Platform::WriteUserRegistryString(kKey, L"InstallPath", value));
    EXPECT_EQ(Platform::ReadUserRegistryString(kKey, L"installpath"), value);
  }
  // The empty name addresses the key's default value.
  ASSERT_TRUE(Platform::WriteUserRegistryString(kKey, L"", L"default"));
  EXPECT_EQ(Platform::ReadUserRegistryString(kKey, L""), L"default");
  // The POSIX store is a file per key; Windows names the registry key.
  if (!TargetIsWindows()) {
    EXPECT_EQ(Platform::UserRegistryStorePath(kKey),
              (folder.Path() / "velmora-registry" / "Software" / "PelkoSoft" / "VelmoraStoreTest.ini").wstring());
  }
}

TEST(RegistryStore, MissingAndUnusableKeys) {
  SKIP_ON_WINDOWS("the rules of the POSIX file-backed store; the real registry takes these names and values");
  ScratchFolder folder;
  EnvOverride config("XDG_CONFIG_HOME", folder.Path().string().c_str());
  EXPECT_FALSE(Platform::ReadUserRegistryString(kKey, L"InstallPath").has_value());
  ASSERT_TRUE(Platform::WriteUserRegistryString(kKey, L"Other", L"1"));
  EXPECT_FALSE(Platform::ReadUserRegistryString(kKey, L"InstallPath").has_value());
  // The ".." segments would place the file outside the store's folder, so the write fails. The
  // check below confirms no file appeared above the store's folder.
  EXPECT_FALSE(Platform::WriteUserRegistryString(L"Software\\..\\..\\escape", L"x", L"1"));
  EXPECT_FALSE(Platform::WriteUserRegistryString(kKey, L"x", L"two\nlines"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "escape.ini"));
}

}  // namespace
