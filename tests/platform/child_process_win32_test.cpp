// The Win32 child process and named lock with real processes: the system's
// command interpreter writes to our pipes and exits with a chosen code
// (the POSIX side is covered by the install and e2e tests).
#include <gtest/gtest.h>

#include <string>

#include "platform/child_process.h"
#include "platform/instance_lock.h"

namespace {

// Everything the child writes until its output ends.
std::string ReadAll(Platform::ChildProcess& child) {
  std::string out;
  char buffer[256];
  for (;;) {
    const auto result = child.ReadOutput(buffer, sizeof buffer, 10000);
    if (result.status == Platform::ChildProcess::ReadStatus::Data) {
      out.append(buffer, result.bytes);
    } else if (result.status != Platform::ChildProcess::ReadStatus::Timeout) {
      EXPECT_EQ(result.status, Platform::ChildProcess::ReadStatus::EndOfFile);
      return out;
    }
  }
}

TEST(ChildProcessWin32, OutputThroughThePipeAndTheExitCode) {
  Platform::ChildProcess child;
  ASSERT_TRUE(child.Start(L"cmd.exe /c echo stage-line& echo noise 1>&2& exit 7"));
  EXPECT_TRUE(child.Started());
  EXPECT_GT(child.ProcessId(), 0);
  EXPECT_EQ(ReadAll(child), "stage-line\r\n");  // the error pipe is drained, never mixed in
  EXPECT_EQ(child.WaitForExit(), 7u);
  EXPECT_TRUE(child.HasExited());
  EXPECT_EQ(child.ExitCode(), 7u);
}

TEST(ChildProcessWin32, StillActiveWhileRunningAndRefusals) {
  Platform::ChildProcess child;
  // Reads its standard input, so it runs until that pipe closes with the object.
  ASSERT_TRUE(child.Start(L"cmd.exe /c more"));
  char buffer[16];
  EXPECT_EQ(child.ReadOutput(buffer, sizeof buffer, 0).status, Platform::ChildProcess::ReadStatus::Timeout);
  EXPECT_EQ(child.ExitCode(), Platform::kStillActive);
  EXPECT_FALSE(child.HasExited());

  Platform::ChildProcess missing;
  EXPECT_FALSE(missing.Start(L"no-such-program-9f3a.exe"));
  EXPECT_FALSE(missing.Started());
  Platform::ChildProcess tooLong;
  EXPECT_FALSE(tooLong.Start(L"cmd.exe /c rem " + std::wstring(Platform::kMaxCommandLineChars, L'x')));
}

TEST(NamedLockWin32, OneHolderPerNameUntilReleased) {
  Platform::NamedLock first;
  Platform::NamedLock second;
  ASSERT_TRUE(first.TryAcquire(L"Installer_WineTest"));
  EXPECT_FALSE(second.TryAcquire(L"Installer_WineTest"));
  EXPECT_TRUE(second.TryAcquire(L"Installer_OtherName"));
  first.Release();
  Platform::NamedLock third;
  EXPECT_TRUE(third.TryAcquire(L"Installer_WineTest"));
}

}  // namespace
