// The crash hook of velmora-setup: a process made to crash (by a hidden
// test option) sends its two crash reports to the collector and still
// dies by its signal.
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

TEST_F(CrashHookTest, CrashReportsThenDiesByItsSignal) {
  SKIP_ON_WINDOWS("the expectations are POSIX signals; the Windows crash path (the unhandled-exception "
                  "filter) ends with exception statuses and is not covered here yet");
  // Under the sanitizers the child's faults must reach its own hook, not the sanitizer's, and
  // the hook's reports (not async-signal-safe: a known limit) are not a finding.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(sanitizer ? sanitizer : "") + ":handle_segv=0:allow_user_segv_handler=1";
  EnvOverride childSanitizer("ASAN_OPTIONS", options.c_str());
  const char* threadSanitizer = std::getenv("TSAN_OPTIONS");
  const std::string threadOptions = std::string(threadSanitizer ? threadSanitizer : "") + ":handle_segv=0:report_signal_unsafe=0";
  EnvOverride childThreadSanitizer("TSAN_OPTIONS", threadOptions.c_str());
  struct Case {
    const wchar_t* how;
    int signalNumber;
  };
  for (const Case& c : {Case{L"segv", SIGSEGV}, Case{L"abort", SIGABRT}, Case{L"terminate", SIGABRT}}) {
    SCOPED_TRACE(std::string(c.how, c.how + std::wcslen(c.how)));
    collector::CollectorServer collector;
    ASSERT_TRUE(collector.Start());
    const std::string url = collector.Url();
    Platform::ChildProcess setup;
    ASSERT_TRUE(setup.Start(L"\"" + Wide(BinDir() + "/velmora-setup") + L"\" -crashfortest=" + c.how +
                            L" -analyticsurl=" + std::wstring(url.begin(), url.end())));
    EXPECT_EQ(setup.WaitForExit(), Platform::kAbnormalEndFirst + static_cast<unsigned>(c.signalNumber));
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
