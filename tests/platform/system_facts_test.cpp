// Known folders, files and folders, process lookup, accounts, GUIDs and the
// OS version on the running system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "platform/accounts.h"
#include "platform/file_system.h"
#include "platform/guid.h"
#include "platform/known_folders.h"
#include "platform/os_version.h"
#include "platform/process_info.h"
#include "tests/support/env_override.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"

namespace {

using Platform::KnownFolder;
namespace fs = std::filesystem;

// Each EnvOverride sets or unsets one variable for this scope. An unset XDG_DATA_HOME falls back
// to HOME/.local/share, and a relative XDG_CACHE_HOME is ignored in favour of HOME/.cache.
// Trailing separators are trimmed from absolute values, so "/var/tmp//" becomes "/var/tmp".
TEST(KnownFolders, FollowTheDocumentedMapping) {
  SKIP_ON_WINDOWS("the XDG mapping is the POSIX implementation; Windows asks SHGetFolderPathW");
  EnvOverride home("HOME", "/home/tester");
  EnvOverride data("XDG_DATA_HOME", nullptr);
  EnvOverride cache("XDG_CACHE_HOME", "relative/ignored");
  EnvOverride docs("XDG_DOCUMENTS_DIR", "/srv/docs/");
  EnvOverride tmp("TMPDIR", "/var/tmp//");
  EXPECT_EQ(Platform::KnownFolderPath(KnownFolder::AppData), L"/home/tester/.local/share");
  EXPECT_EQ(Platform::KnownFolderPath(KnownFolder::LocalAppData), L"/home/tester/.cache");
  EXPECT_EQ(Platform::KnownFolderPath(KnownFolder::CommonDocuments), L"/srv/docs");
  EXPECT_EQ(Platform::KnownFolderPath(KnownFolder::Temp), L"/var/tmp");
  {
    // The nested scope restores TMPDIR afterwards; while it is unset, Temp is "/tmp".
    EnvOverride noTmp("TMPDIR", nullptr);
    EXPECT_EQ(Platform::KnownFolderPath(KnownFolder::Temp), L"/tmp");
  }
  // On POSIX, ProgramFilesX86 depends on the admin check: "/opt" for an administrator, otherwise
  // the data folder, which is the overridden "/data" here.
  EnvOverride data2("XDG_DATA_HOME", "/data");
  EXPECT_EQ(Platform::KnownFolderPath(KnownFolder::ProgramFilesX86),
            Platform::IsProcessUserAdmin() ? L"/opt" : L"/data");
}

// Windows asks the shell: every folder is there, absolute, without a
// trailing separator, and the per-user ones differ.
TEST(KnownFolders, ComeFromTheShellOnWindows) {
  if (!TargetIsWindows()) GTEST_SKIP() << "the Windows shell's folders";
  for (KnownFolder which : {KnownFolder::AppData, KnownFolder::LocalAppData, KnownFolder::ProgramFilesX86,
                            KnownFolder::CommonDocuments, KnownFolder::Temp}) {
    const std::wstring path = Platform::KnownFolderPath(which);
    SCOPED_TRACE(fs::path(path).string());
    ASSERT_GE(path.size(), 3u);
    // Characters 1 and 2 must be ":\", the form of a drive-rooted path such as "C:\...".
    EXPECT_EQ(path.substr(1, 2), L":\\");
    EXPECT_NE(path.back(), L'\\');
    EXPECT_TRUE(Platform::DirectoryExists(path));
  }
  EXPECT_NE(Platform::KnownFolderPath(KnownFolder::AppData), Platform::KnownFolderPath(KnownFolder::LocalAppData));
}

TEST(FileSystem, CopyKeepsBytesAndModeAndRefusesItself) {
  ScratchFolder folder;
  // The source holds an embedded zero byte, so the std::string is built with the explicit length
  // 11.
  const fs::path source = folder.Write("tool", std::string("\x7F" "ELF\0payload", 11));
  fs::permissions(source, fs::perms::owner_all);
  const fs::path target = folder / "copy";
  // The target already exists with longer content, so the copy must replace it whole; overwriting
  // only its start would fail the byte comparison.
  folder.Write("copy", "older and longer content");
  ASSERT_TRUE(Platform::CopyOneFile(source.wstring(), target.wstring()));
  EXPECT_EQ(ScratchFolder::Read(target), ScratchFolder::Read(source));
  if (!TargetIsWindows()) {  // no mode bits there
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  }
  // Copying a file onto itself fails and must not truncate it, as the unchanged size of 11 shows.
  EXPECT_FALSE(Platform::CopyOneFile(source.wstring(), source.wstring()));
  EXPECT_EQ(Platform::FileSize(source.wstring()), 11);
  EXPECT_FALSE(Platform::CopyOneFile((folder / "missing").wstring(), target.wstring()));
}

TEST(FileSystem, APrivateChainCreatesEveryMissingFolderForTheUserAlone) {
  SKIP_ON_WINDOWS("POSIX mode bits do not exist on Windows; the profile's access rules apply there");
  namespace fs = std::filesystem;
  ScratchFolder folder;
  // The existing parent gets group read and execute bits, so the check further down can show that
  // the chain leaves an existing folder's mode alone.
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path deep = folder / "a" / "b" / "c";
  // Every folder the chain creates gets mode owner_all and nothing more. Calling it again for an
  // existing chain, even with a trailing separator, succeeds.
  EXPECT_TRUE(Platform::CreatePrivateDirectoryChain(deep.wstring()));
  EXPECT_TRUE(Platform::CreatePrivateDirectoryChain(deep.wstring() + L"/"));  // exists: fine
  for (const fs::path& created : {folder / "a", folder / "a" / "b", deep})
    EXPECT_EQ(fs::status(created).permissions() & fs::perms::all, fs::perms::owner_all) << created;
  // A folder that was there keeps its own permissions.
  EXPECT_EQ(fs::status(folder.Path()).permissions() & fs::perms::group_read, fs::perms::group_read);
  folder.Write("file", "1");
  // A path that runs through a regular file fails, and so does an empty path.
  EXPECT_FALSE(Platform::CreatePrivateDirectoryChain((folder / "file" / "below").wstring()));
  EXPECT_FALSE(Platform::CreatePrivateDirectoryChain(L""));
}

TEST(FileSystem, ExistenceCreationRenameAndDelete) {
  ScratchFolder folder;
  const std::wstring dir = (folder / "d").wstring();
  const std::wstring file = (folder / "f").wstring();
  // CreateOneDirectory makes only the last level. A missing parent fails, an existing directory
  // succeeds, and an existing file under the name fails.
  EXPECT_TRUE(Platform::CreateOneDirectory(dir));
  EXPECT_TRUE(Platform::CreateOneDirectory(dir));  // exists afterwards: fine
  EXPECT_FALSE(Platform::CreateOneDirectory((folder / "x" / "y").wstring()));
  folder.Write("f", "1");
  EXPECT_FALSE(Platform::CreateOneDirectory(file));
  EXPECT_TRUE(Platform::DirectoryExists(dir) && !Platform::FileExists(dir) && Platform::PathExists(dir));
  EXPECT_TRUE(Platform::FileExists(file) && !Platform::DirectoryExists(file));
  // FileSize reports -1 both for a directory and for a path that no longer exists.
  EXPECT_EQ(Platform::FileSize(dir), -1);
  ASSERT_TRUE(Platform::RenameFile(file, (folder / "g").wstring()));
  EXPECT_FALSE(Platform::PathExists(file));
  EXPECT_TRUE(Platform::DeleteOneFile((folder / "g").wstring()));
  EXPECT_EQ(Platform::FileSize((folder / "g").wstring()), -1);
  EXPECT_TRUE(Platform::MakeExecutableForOwner(dir));
}

// CreatePrivateDirectory accepts a new folder or an existing owner-only one. It refuses an
// existing folder that everyone can write, and a symlink even when the symlink leads to a private
// folder.
TEST(FileSystem, PrivateDirectoryRefusesFoldersOthersCanWrite) {
  SKIP_ON_WINDOWS("POSIX ownership and mode bits (and directory symlinks, which Wine cannot make)");
  ScratchFolder folder;
  const fs::path mine = folder / "mine";
  EXPECT_TRUE(Platform::CreatePrivateDirectory(mine.wstring()));
  EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(Platform::CreatePrivateDirectory(mine.wstring()));
  const fs::path open = folder / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  EXPECT_FALSE(Platform::CreatePrivateDirectory(open.wstring()));
  fs::create_directory_symlink(mine, folder / "link");
  EXPECT_FALSE(Platform::CreatePrivateDirectory((folder / "link").wstring()));
}

TEST(FileSystem, DiskSpaceOfAFolderAndOfNothing) {
  ScratchFolder folder;
  Platform::DiskSpace space;
  // The error output starts at -1, so the check on it shows the failing call actually set it.
  long error = -1;
  ASSERT_TRUE(Platform::GetDiskSpace(folder.WidePath(), space, error));
  EXPECT_GT(space.totalBytes, 0u);
  // Free space for the caller can be at most the total free space, which in turn can be at most
  // the disk's size.
  EXPECT_LE(space.freeBytesForCaller, space.totalFreeBytes);
  EXPECT_LE(space.totalFreeBytes, space.totalBytes);
  EXPECT_FALSE(Platform::GetDiskSpace((folder / "missing").wstring(), space, error));
  EXPECT_EQ(error, 2L);  // ENOENT
}

TEST(ProcessLookup, FindsTheRunningTestByNameInAnyCase) {
  // The test looks itself up by its own executable's file name, once as is and once in upper case,
  // because the lookup ignores case. An empty name never matches.
  std::wstring own = Platform::ExecutablePath();
  own = Platform::FileNameOf(own);
  ASSERT_FALSE(own.empty());
  std::wstring upper = own;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
  EXPECT_TRUE(Platform::IsProcessRunning(own));
  EXPECT_TRUE(Platform::IsProcessRunning(upper));
  EXPECT_FALSE(Platform::IsProcessRunning(L"no-such-program-9f3a.exe"));
  EXPECT_FALSE(Platform::IsProcessRunning(L""));
}

TEST(Accounts, SessionUserAndAdministrators) {
  std::wstring user;
  // The session user must be known and non-empty; the admin checks below only need an unknown or
  // empty account to be refused.
  ASSERT_TRUE(Platform::ConsoleUserName(user));
  EXPECT_FALSE(user.empty());
  // Windows has no account that is an administrator everywhere (and Wine
  // reports every account as a plain user): only the refusals are checked.
  if (!TargetIsWindows()) {
    EXPECT_TRUE(Platform::IsAccountAdmin(L"root"));
  }
  EXPECT_FALSE(Platform::IsAccountAdmin(L"no-such-user-9f3a"));
  EXPECT_FALSE(Platform::IsAccountAdmin(L""));
}

TEST(Guid, RandomVersionFourWithTheStandardVariant) {
  const Platform::Guid a = Platform::NewGuid();
  const Platform::Guid b = Platform::NewGuid();
  // The top four bits of data3 hold the version, 4 for a random GUID. The top two bits of data4[0]
  // must be binary 10, the standard variant. Two calls must differ in at least one of data1, data2
  // or data4.
  EXPECT_EQ(a.data3 >> 12, 4);
  EXPECT_EQ(a.data4[0] & 0xC0, 0x80);
  EXPECT_FALSE(a.data1 == b.data1 && a.data2 == b.data2 && std::equal(a.data4, a.data4 + 8, b.data4));
}

TEST(OsVersion, NamesTheRunningSystem) {
  EXPECT_FALSE(Platform::KernelRelease().empty());
  // QueryWindowsVersion is called on every target; off Windows it reports available as false, and
  // on Windows the major version is at least 6.
  const Platform::OsVersionNumbers numbers = Platform::QueryWindowsVersion();
  if (!TargetIsWindows()) {
    EXPECT_FALSE(Platform::IsWindows());
    EXPECT_EQ(Platform::OsFamilyName(), L"Linux");
    EXPECT_FALSE(numbers.available);
    return;
  }
  EXPECT_TRUE(Platform::IsWindows());
  EXPECT_EQ(Platform::OsFamilyName(), L"Windows");
  ASSERT_TRUE(numbers.available);
  EXPECT_GE(numbers.major, 6u);  // Windows 7 or later
}

}  // namespace
