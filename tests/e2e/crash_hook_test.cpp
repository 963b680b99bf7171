// The crash hook of velmora-setup: a process made to crash (by a hidden
// test option) sends its two crash reports to the collector and still
// ends as the crash would have ended it (POSIX: by its signal; Windows:
// with the exception's status, or 3 after an abort).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cwchar>

#include "platform/child_process.h"
#include "tests/install/install_sandbox.h"
#include "tests/support/target_platform.h"
#include "tools/collector/collector_server.h"

namespace {

class CrashHookTest : public InstallSandbox {};

TEST_F(CrashHookTest, CrashReportsThenEndsAsTheCrashWould) {
  // Under the sanitizers the child's faults must reach its own hook, not the sanitizer's, and
  // the hook's reports (not async-signal-safe: a known limit) are not a finding.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(sanitizer ? sanitizer : "") + ":handle_segv=0:allow_user_segv_handler=1";
  EnvOverride childSanitizer("ASAN_OPTIONS", options.c_str());
  const char* threadSanitizer = std::getenv("TSAN_OPTIONS");
  const std::string threadOptions = std::string(threadSanitizer ? threadSanitizer : "") + ":handle_segv=0:report_signal_unsafe=0";
  EnvOverride childThreadSanitizer("TSAN_OPTIONS", threadOptions.c_str());
  const auto bySignal = [](int signalNumber) { return Platform::kAbnormalEndFirst + static_cast<unsigned>(signalNumber); };
  constexpr unsigned kAccessViolation = 0xC0000005u, kAbortExitCode = 3u;
  struct Case {
    const wchar_t* how;
    unsigned exitCode;
  };
  const bool windows = TargetIsWindows();
  for (const Case& c : {Case{L"segv", windows ? kAccessViolation : bySignal(SIGSEGV)},
                        Case{L"abort", windows ? kAbortExitCode : bySignal(SIGABRT)},
                        Case{L"terminate", windows ? kAbortExitCode : bySignal(SIGABRT)}}) {
    SCOPED_TRACE(std::string(c.how, c.how + std::wcslen(c.how)));
    Collector::CollectorServer collector;
    ASSERT_TRUE(collector.Start());
    const std::string url = collector.Url();
    Platform::ChildProcess setup;
    ASSERT_TRUE(setup.Start(L"\"" + Wide(BinDir() + "/velmora-setup" + ExeSuffix()) + L"\" -crashfortest=" + c.how +
                            L" -analyticsurl=" + std::wstring(url.begin(), url.end())));
    EXPECT_EQ(setup.WaitForExit(), c.exitCode);
    ASSERT_TRUE(collector.WaitForRecords(2, std::chrono::seconds(30)));
    bool task = false, crash = false;
    for (const std::string& record : collector.Records()) {
      if (record.find("崩溃退出") != std::string::npos) task = true;
      if (record.find("crash") != std::string::npos && record.find("崩溃") != std::string::npos) crash = true;
    }
    EXPECT_TRUE(task);
    EXPECT_TRUE(crash);
  }
}

}  // namespace
