/*
 * Checks the logging macros and the log file through captured debug output. LOG_LINE adds \r\n and
 * LOG_TEXT adds nothing; each record carries a process, thread, time, function name and line
 * prefix, and %% becomes %. Observers receive each record only while they exist, also from several
 * threads, and concurrent records are never interleaved. SetLogFile appends each record as one
 * UTF-8 line, an empty path turns the file off, and a missing directory, a link or another user's
 * file is refused.
 */
#include "utils/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "platform/debug_output.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"
#include "utils/log_file.h"
#include "utils/log_observer.h"

namespace {

// A member and a static function, so the recorded names show their class qualification, with the
// anonymous namespace spelled {anonymous}.
struct Probe {
  void Member() { LOG_LINE(L"member %d %s", 7, L"wide"); }
  static void Static() { LOG_TEXT(L"no line end"); }
};

TEST(Log, RecordHasPrefixFunctionNameLineAndLineEnd) {
  LogCapture capture;
  Probe().Member();
  Probe::Static();
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  // Group 1 is the function name inside the parentheses, group 2 the line number (four or more
  // digits), group 3 the message; P and T need at least five digits and the time has milliseconds.
  const std::wregex prefix(
      LR"(<P\d{5,}><T\d{5,}><\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}>\(([^)]*)\)<(\d{4,})>: ([\s\S]*))");
  std::wsmatch m;
  ASSERT_TRUE(std::regex_match(records[0], m, prefix)) << records[0].c_str();
  EXPECT_EQ(m[1].str(), L"{anonymous}::Probe::Member");
  EXPECT_EQ(m[3].str(), L"member 7 wide\r\n");
  ASSERT_TRUE(std::regex_match(records[1], m, prefix));
  EXPECT_EQ(m[1].str(), L"{anonymous}::Probe::Static");
  EXPECT_EQ(m[3].str(), L"no line end");
}

TEST(Log, LineFormsAndPercent) {
  LogCapture capture;
  LOG_LINE(L"");
  LOG_TEXT(L"100%% done\n");
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  // An empty LOG_LINE still gets the full prefix, so the record ends with ">: " and the added
  // \r\n.
  EXPECT_TRUE(records[0].size() > 2 && records[0].substr(records[0].size() - 5) == L">: \r\n");
  // The %% collapses to one %, and the \n passed to LOG_TEXT is kept unchanged.
  EXPECT_EQ(records[1].substr(records[1].find(L">: ") + 3), L"100% done\n");
}

TEST(Log, ObserversSeeEachRecordWhileTheyLive) {
  LogCapture quiet;
  std::vector<std::wstring> seen;
  {
    // LogMessageOf drops the prefix and a trailing \r\n, as the plain-text check below shows for
    // text without a prefix.
    Utils::LogObserver observer([&seen](const std::wstring& record) { seen.push_back(Utils::LogMessageOf(record)); });
    LOG_LINE(L"error:%d:%s", 7, L"Couldn't connect to server");
    LOG_TEXT(L"no line end: %d", 1);
  }
  // Logged after the observer's scope ends, so `seen` must still hold only the two earlier
  // messages.
  LOG_LINE(L"after");
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"error:7:Couldn't connect to server", L"no line end: 1"}));
  EXPECT_EQ(Utils::LogMessageOf(L"plain text\r\n"), L"plain text");

  // Records of several threads, while a second observer comes and goes.
  std::mutex countMutex;
  int counted = 0;
  Utils::LogObserver counter([&](const std::wstring&) {
    std::lock_guard<std::mutex> lock(countMutex);
    ++counted;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) LOG_LINE(L"record %d", i);
    });
  // Twenty short-lived observers register and unregister while the threads log, yet `counter` must
  // count each of the 3 × 100 records exactly once.
  for (int i = 0; i < 20; ++i) Utils::LogObserver passing([](const std::wstring&) {});
  for (auto& th : threads) th.join();
  std::lock_guard<std::mutex> lock(countMutex);
  EXPECT_EQ(counted, 300);
}

TEST(Log, ConcurrentRecordsStayWhole) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) LOG_LINE(L"thread %d record %d end", t, i);
    });
  for (auto& th : threads) th.join();
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 800u);
  // Each record must match whole, from prefix to \r\n, so text mixed from two threads would fail.
  const std::wregex whole(LR"(<P\d+><T\d+><[^>]+>\([^)]+\)<\d+>: thread \d record \d+ end\r\n)");
  for (const auto& r : records) ASSERT_TRUE(std::regex_match(r, whole));
}

// Each case strips one kind of decoration: return type, static, const, a [with …] suffix, and
// lambda arguments reduced to <lambda>.
TEST(QualifiedFunctionName, StripsReturnTypeArgumentsAndQualifiers) {
  struct Case {
    const char* pretty;
    const wchar_t* expected;
  } cases[] = {
      {"void CDownloadInstaller::Start(const std::wstring&, int)", L"CDownloadInstaller::Start"},
      {"static void Utils::Thread::CallBack(Utils::Thread*)", L"Utils::Thread::CallBack"},
      {"std::map<int, int> A::B() const", L"A::B"},
      {"int f(T) [with T = int]", L"f"},
      {"CDownloadInstaller::Start(const std::wstring&)::<lambda(int, double, const wchar_t*)>",
       L"CDownloadInstaller::Start::<lambda>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::QualifiedFunctionName(c.pretty), c.expected) << c.pretty;
}

}  // namespace

namespace {

// Binary mode and getline splitting on \n keep any \r in the lines, which the check on the first
// record's end relies on.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LogFile, EveryRecordIsAppendedAsOneUtf8LineAndOffStopsIt) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.Path() / "support.log";
  // Content written beforehand shows that the log file is appended to, not truncated.
  std::ofstream(path, std::ios::binary) << "earlier\n";
  LogCapture capture;  // the debug output itself is captured, the file still gets the records
  ASSERT_TRUE(Utils::SetLogFile(path.wstring()));
  LOG_LINE(L"first %s", L"中文");
  // The embedded line breaks appear as spaces in the file, so this record also stays one line.
  LOG_TEXT(L"second\nwith a break\n");
  // Read while the file is still open: each record is flushed on its own.
  const std::vector<std::string> lines = FileLines(path.string());
  // An empty path turns file logging off; "after" then reaches only the capture, giving 3 captured
  // records while the file keeps 3 lines.
  ASSERT_TRUE(Utils::SetLogFile(L""));
  LOG_LINE(L"after");

  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_EQ(lines[1].rfind("<P", 0), 0u);
  EXPECT_NE(lines[1].find(": first 中文"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].back(), '\r');
  EXPECT_NE(lines[2].find(": second with a break"), std::string::npos) << lines[2];
  EXPECT_EQ(FileLines(path.string()).size(), 3u);
  EXPECT_EQ(capture.Records().size(), 3u);
  // A path whose directory does not exist is refused with false.
  EXPECT_FALSE(Utils::SetLogFile((folder.Path() / "missing/dir/x.log").wstring()));
}

// The log may be named on an elevated program's command line: it never
// writes through a link or into a file someone else owns.
TEST(LogFile, LinksAndOtherUsersFilesAreRefusedAndLeftUnchanged) {
  SKIP_ON_WINDOWS("links and other accounts' files are made with POSIX tools here");
  ScratchFolder folder;
  const std::filesystem::path target = folder.Path() / "target.txt";
  std::ofstream(target, std::ios::binary) << "precious\n";
  const std::filesystem::path link = folder.Path() / "support.log";
  // The log path is a link to `target`; it must be refused and `target` keep its single line.
  std::filesystem::create_symlink(target, link);
  EXPECT_FALSE(Utils::SetLogFile(link.wstring()));
  EXPECT_EQ(FileLines(target.string()), std::vector<std::string>{"precious"});

  const std::filesystem::path foreign = folder.Path() / "foreign.log";
  std::ofstream(foreign, std::ios::binary) << "theirs\n";
  // Giving the file to another uid needs root; without it the rest of the test is skipped.
  if (std::system(("chown 65534 '" + foreign.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  EXPECT_FALSE(Utils::SetLogFile(foreign.wstring()));
  // Logged after the refusal, so any write to the foreign file would show in the check below.
  LOG_LINE(L"not for them");
  EXPECT_EQ(FileLines(foreign.string()), std::vector<std::string>{"theirs"});
}

}  // namespace
