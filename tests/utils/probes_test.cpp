/*
 * Tests the system probe helpers: how CheckNetwork turns a connectivity answer into a result and
 * at most one log line, how HardDiskManager fills byte counts or logs a system error, how
 * NewGuidHex lays out a GUID, how PelkoTempDir makes and then reuses its private folder or refuses
 * one others can write, how CreateDirectories builds nested paths within a length limit, and how
 * InstanceLock takes a named guard. Each test works in its own ScratchFolder and, where a system
 * location matters, points TMPDIR, TMP or XDG_RUNTIME_DIR at it through EnvOverride. Log output is
 * read back with LogCapture, one capture per checked call.
 */
#include "utils/system_probes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "tests/support/env_override.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"
#include "tests/support/test_host.h"

namespace {

namespace fs = std::filesystem;

// Keeps only the text after the first ">: " marker of a log record, so "...>: GetConnectivity 0"
// gives "GetConnectivity 0".
std::wstring Message(const std::wstring& record) { return record.substr(record.find(L">: ") + 3); }

TEST(CheckNetwork, ResultAndLogPerAnswer) {
  // The manager is unavailable, yet flags hold 0x40, the same flags as the "Internet" case; the
  // expected 0 shows these flags are ignored without a manager.
  Platform::Connectivity unavailable;
  unavailable.managerAvailable = false;
  unavailable.flags = 0x40;
  const struct {
    const char* name;
    Platform::Connectivity answer;
    uint32_t expected;
    std::wstring log;  // empty: nothing logged
  } cases[] = {
      {"no answer at all", unavailable, 0u, L""},
      {"disconnected", {true, 0u, false}, 1u << 16, L"GetConnectivity 0"},
      {"local network only", {true, 0x20u, false}, 0x20u | (2u << 16), L"get_IsConnectedToInternet:0"},
      {"Internet", {true, 0x40u, true}, 0x40u, L""},
  };
  // Expected values keep the answer's flags in the low bits and, for the failing cases, add a code
  // shifted left by 16: 1 when disconnected, 2 for local-only, so 0x20 | (2 << 16) is 0x20020.
  for (const auto& c : cases) {
    // A fresh capture for each case, so a case sees only its own records.
    LogCapture capture;
    EXPECT_EQ(Utils::CheckNetwork(c.answer), c.expected) << c.name;
    const auto records = capture.Records();
    if (c.log.empty()) {
      EXPECT_TRUE(records.empty()) << c.name;
    } else {
      ASSERT_EQ(records.size(), 1u) << c.name;
      EXPECT_EQ(Message(records[0]), c.log) << c.name;
      // The record also names the logging function in parentheses, before the message.
      EXPECT_NE(records[0].find(L"(Utils::CheckNetwork)"), std::wstring::npos) << c.name;
    }
  }
}

TEST(HardDiskManager, FillsCountsOrLogsTheSystemError) {
  ScratchFolder folder;
  Utils::HardDiskManager disk;
  // An existing folder succeeds and fills both byte counts; free bytes for the caller can never
  // exceed the total.
  ASSERT_TRUE(disk.CheckFreeSpace(folder.WidePath()));
  EXPECT_GT(disk.totalBytes, 0u);
  EXPECT_LE(disk.freeBytesForCaller, disk.totalBytes);

  // The capture starts after the successful call, so exactly one record, the failure's, is
  // expected.
  LogCapture capture;
  EXPECT_FALSE(disk.CheckFreeSpace((folder / "missing").wstring()));
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(L"(Utils::HardDiskManager::CheckFreeSpace)"), std::wstring::npos);
  // The message carries the system error code and ends in "\r\n" on every target.
  EXPECT_EQ(Message(records[0]), L"HardDiskManager::CheckFreeSpace FAIL code=2\r\n");
}

TEST(NewGuidHex, LayoutWithLowercaseThirdPart) {
  // Parts are printed in order with no separators; only the third part, 0x6A7B, comes out in
  // lowercase as "6a7b".
  const Platform::Guid guid{0x0A1B2C3D, 0x4E5F, 0x6A7B, {0x8C, 0x9D, 0x0E, 0x1F, 0x2A, 0x3B, 0x4C, 0x5D}};
  EXPECT_EQ(Utils::NewGuidHex(guid), L"0A1B2C3D4E5F6a7b8C9D0E1F2A3B4C5D");
  // The overload without an argument makes a new GUID each time, so only its length and its hex
  // digits are checked.
  const std::wstring fresh = Utils::NewGuidHex();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_EQ(fresh.find_first_not_of(L"0123456789ABCDEFabcdef"), std::wstring::npos);
}

TEST(PelkoTempDir, CreatesThePrivateFolderOnceAndReusesIt) {
  ScratchFolder temp;
  // The system's temp folder comes from TMPDIR on POSIX and from TMP on Windows.
  EnvOverride tmpdir(TargetIsWindows() ? "TMP" : "TMPDIR", temp.Path().string().c_str());
  // The folder name is fixed, and the returned path ends with the platform's separator.
  const std::wstring expected = (temp.Path() / "~PelkoTemp.92482B06FB471E17").wstring() + Platform::kPathSeparator;
  EXPECT_EQ(Utils::PelkoTempDir(), expected);
  // The buffer is preset so the test can tell whether the call wrote it.
  wchar_t buffer[Utils::kMaxPathChars] = L"untouched";
  // The buffer overload returns 0 on success; this second call finds the folder that the first
  // call made and gives the same path.
  EXPECT_EQ(Utils::PelkoTempDir(buffer), 0);
  EXPECT_EQ(std::wstring(buffer), expected);
}

TEST(PelkoTempDir, RefusesAFolderOthersCanWrite) {
  SKIP_ON_WINDOWS("POSIX ownership and mode bits");
  ScratchFolder temp;
  EnvOverride tmpdir("TMPDIR", temp.Path().string().c_str());
  const fs::path planted = temp / "~PelkoTemp.92482B06FB471E17";
  fs::create_directory(planted);
  // perms::all leaves the planted folder writable by everyone.
  fs::permissions(planted, fs::perms::all);
  wchar_t buffer[Utils::kMaxPathChars] = L"untouched";
  // Refusal returns 1 and leaves the buffer as it was; the string overload then returns an empty
  // path.
  EXPECT_EQ(Utils::PelkoTempDir(buffer), 1);
  EXPECT_EQ(std::wstring(buffer), L"untouched");
  EXPECT_EQ(Utils::PelkoTempDir(), L"");
}

TEST(CreateDirectories, CreatesEveryLevelAndRespectsTheLimit) {
  ScratchFolder folder;
  const std::wstring root = folder.WidePath();
  // Every missing level of the path is created in one call.
  EXPECT_TRUE(Utils::CreateDirectories(root + L"/a/b/c"));
  EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
  // A trailing separator is accepted.
  EXPECT_TRUE(Utils::CreateDirectories(root + L"/x/y/"));
  EXPECT_TRUE(fs::is_directory(folder / "x" / "y"));
  EXPECT_TRUE(Utils::CreateDirectories(root + L"/a/b/c"));  // all there already
  folder.Write("file", "");
  // A plain file in the middle of the path makes the call fail.
  EXPECT_FALSE(Utils::CreateDirectories(root + L"/file/sub"));
  std::wstring tooLong = root;
  while (tooLong.size() <= Utils::kMaxPathChars) tooLong += L"/level";
  EXPECT_FALSE(Utils::CreateDirectories(tooLong));
  EXPECT_FALSE(fs::exists(folder / "level"));  // refused before anything was made
  // An empty path is refused.
  EXPECT_FALSE(Utils::CreateDirectories(L""));
}

// The guard is the system's named lock "D1A547DB89C0BC61_<name>" (POSIX:
// that lock file; Windows: that mutex), which other programs look for.
TEST(InstanceLock, NameCarriesTheFixedPrefix) {
  ScratchFolder runtime;
  // On POSIX the lock file is made under XDG_RUNTIME_DIR, so it is pointed at the scratch folder.
  EnvOverride runtimeDir("XDG_RUNTIME_DIR", runtime.Path().string().c_str());
  Utils::InstanceLock lock(L"Installer_ProbeTest");
  // Constructing the lock does not take the guard; Acquire does.
  EXPECT_FALSE(lock.Held());
  ASSERT_TRUE(lock.Acquire());
  if (TargetIsWindows()) {
    EXPECT_TRUE(NamedMutexExists(L"D1A547DB89C0BC61_Installer_ProbeTest"));
  } else {
    EXPECT_TRUE(fs::exists(runtime / "D1A547DB89C0BC61_Installer_ProbeTest.lock"));
  }
  Utils::InstanceLock second(L"Installer_ProbeTest");
  // While the first lock holds the guard, a second lock with the same name fails to acquire it,
  // even in the same process.
  EXPECT_FALSE(second.Acquire());
}

}  // namespace
