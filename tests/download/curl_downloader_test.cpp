// CCurlDownloader against the loopback server: code sequences, transfer
// budgets, resume after a dropped connection, the MD5 step and restarts,
// destruction during a transfer.
#include "download/curl_downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>

#include "tests/download/engine_fixture.h"
#include "tests/support/log_capture.h"
#include "utils/text.h"

namespace {

// The fixture provides server_, recorder_, folder_, engine_, Publish, MakeEngine and Package, all
// built around a CCurlDownloader.
class CurlDownloaderTest : public EngineFixture<CCurlDownloader> {};

// Publish puts the correct digest into the URL segment, so the run goes straight from start to
// success with no notice between.
TEST_F(CurlDownloaderTest, MatchingDigestSucceedsWithoutNotice) {
  const std::string body = PatternBody(3 * kMiB);
  Publish(body, Md5Hex(body));
  MakeEngine();
  engine_->Start();
  ASSERT_TRUE(recorder_.WaitForVerdicts(1));
  EXPECT_EQ(recorder_.CodesWithoutProgress(), (Codes{DL_CODE_START, DL_CODE_SUCCESS}));
  EXPECT_EQ(recorder_.Events().front().value, 1.0);
  EXPECT_EQ(recorder_.LastVerdict().text, L"LibCurl");
  EXPECT_EQ(Md5Hex(Package()), Md5Hex(body));
  // Every progress event must carry a fraction in (0, 1].
  for (const auto& e : recorder_.Events())
    if (e.code == DL_CODE_PROGRESS) {
      EXPECT_TRUE(e.value > 0.0 && e.value <= 1.0) << e.value;
    }
}

// When the URL segment is not a digest, the check is skipped with a notice instead of failing the
// download.
TEST_F(CurlDownloaderTest, SegmentThatIsNoDigestGivesANoticeAndStillSucceeds) {
  const std::string body = PatternBody(kMiB + 3);
  Publish(body, "notadigest");
  MakeEngine();
  engine_->Start();
  ASSERT_TRUE(recorder_.WaitForVerdicts(1));
  EXPECT_EQ(recorder_.CodesWithoutProgress(), (Codes{DL_CODE_START, DL_CODE_NOTICE, DL_CODE_SUCCESS}));
  EXPECT_EQ(NoticeText(recorder_), L"curl获取url-md5失败");
  EXPECT_EQ(Md5Hex(Package()), Md5Hex(body));
}

// The digest in the URL is compared exactly: upper case never matches.
TEST_F(CurlDownloaderTest, MismatchAsksForOneRestartThenFailsForGood) {
  const std::string body = PatternBody(kMiB + 5);
  std::string upper = Md5Hex(body);
  // The upper-case form differs from the computed lower-case hex, so both checks fail even though
  // the bytes are right.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Publish(body, upper);
  MakeEngine();
  engine_->Start();
  // Two verdicts are awaited: the RETRY after the first mismatch and the final FAIL after the
  // second.
  ASSERT_TRUE(recorder_.WaitForVerdicts(2));
  EXPECT_EQ(recorder_.CodesWithoutProgress(), (Codes{DL_CODE_START, DL_CODE_NOTICE, DL_CODE_RETRY, DL_CODE_START,
                                                     DL_CODE_NOTICE, DL_CODE_FAIL}));
  EXPECT_EQ(NoticeText(recorder_), L"curl文件md5校验失败");
  EXPECT_EQ(recorder_.LastVerdict().value, 0.0);
  // The restarted attempt downloaded afresh and needed no second lookup.
  EXPECT_EQ(server_.CountRequests("GET", "/pkg/" + upper + "/pkg.exe"), 2);
  // Each of the two GETs sent the full body, so the restart did not resume from the first file.
  EXPECT_EQ(server_.BodyBytesSent("/pkg/" + upper + "/pkg.exe"), static_cast<int64_t>(2 * body.size()));
}

TEST_F(CurlDownloaderTest, DroppedConnectionsAreResumedAndFetchAboutTheFileOnce) {
  const std::string body = PatternBody(4 * kMiB);
  const std::string real = Publish(body, Md5Hex(body));
  LoopbackHttpServer::Faults faults;
  // The first three GETs are cut after 700000 bytes and each resume continues from what was saved:
  // 3 × 700000 = 2100000 bytes, then the fourth GET sends the remaining 2094304, so the 4 MiB body
  // is sent exactly once over four GETs.
  faults.closeAfterBytes = 700000;
  faults.faultyGets = 3;
  server_.SetFaults(real, faults);
  LogCapture logs;
  MakeEngine();
  engine_->Start();
  ASSERT_TRUE(recorder_.WaitForVerdicts(1));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_SUCCESS);
  EXPECT_EQ(Md5Hex(Package()), Md5Hex(body));
  EXPECT_EQ(server_.CountRequests("GET", real), 4);
  EXPECT_EQ(server_.BodyBytesSent(real), static_cast<int64_t>(body.size()));
  // 18 is libcurl's CURLE_PARTIAL_FILE, the result of each cut transfer.
  EXPECT_TRUE(logs.Contains(L"CurlDownLoader Code=18"));
}

// A body shorter than announced ends in libcurl's partial-file error and
// is completed by the next transfer.
TEST_F(CurlDownloaderTest, WrongContentLengthIsRecoveredByResuming) {
  const std::string body = PatternBody(2 * kMiB);
  const std::string real = Publish(body, Md5Hex(body));
  LoopbackHttpServer::Faults faults;
  // Only the first answer announces 4096 bytes more than it sends.
  faults.contentLengthDelta = 4096;
  faults.faultyGets = 1;
  server_.SetFaults(real, faults);
  MakeEngine();
  engine_->Start();
  ASSERT_TRUE(recorder_.WaitForVerdicts(1));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_SUCCESS);
  EXPECT_EQ(Md5Hex(Package()), Md5Hex(body));
}

// One budget scenario: the fault to inject, the number of GETs expected before the final failure,
// and the result code the FAIL must carry.
struct BudgetCase {
  const char* name;
  LoopbackHttpServer::Faults faults;
  int transfers;
  int32_t code;
};

// 6 transfers when they fail in other ways, 12 when only with error 18. An
// answer longer than the length the lookup announced is refused before its
// first byte is written (libcurl's write error).
TEST_F(CurlDownloaderTest, TransferBudgetEndsIn1004WithTheLastResult) {
  LoopbackHttpServer::Faults serverError;
  serverError.getStatus = 500;
  LoopbackHttpServer::Faults dropAtOnce;
  dropAtOnce.closeAfterBytes = 0;
  LoopbackHttpServer::Faults longerThanAnnounced;
  // The HEAD reports exactly 1 MiB while the served body is kMiB + 1, one byte longer.
  longerThanAnnounced.headContentLength = kMiB;
  const BudgetCase cases[] = {{"http 500", serverError, 6, CURLE_HTTP_RETURNED_ERROR},
                              {"partial file", dropAtOnce, 12, CURLE_PARTIAL_FILE},
                              {"longer than announced", longerThanAnnounced, 6, CURLE_WRITE_ERROR}};
  // Each case gets its own server, recorder and engine so request counts start at zero; the engine
  // is destroyed in the inner scope before anything is counted.
  for (const auto& c : cases) {
    LoopbackHttpServer server;
    CodeRecorder recorder;
    const std::string body = PatternBody(kMiB + 1);
    server.AddFile("/p", body);
    server.SetFaults("/p", c.faults);
    LogCapture logs;
    {
      CCurlDownloader engine(recorder.Callback(), Utils::ToWide(server.Url("/p"), 65001),
                             folder_.WidePath(std::string(c.name) + ".exe"), FastTiming());
      engine.Start();
      ASSERT_TRUE(recorder.WaitForVerdicts(1)) << c.name;
    }
    EXPECT_EQ(server.CountRequests("GET", "/p"), c.transfers) << c.name;
    EXPECT_EQ(recorder.CodesWithoutProgress(), (Codes{DL_CODE_START, DL_CODE_FAIL})) << c.name;
    EXPECT_EQ(recorder.LastVerdict().value, c.code) << c.name;
    int retryLines = 0;
    // Each transfer after the first logs one line naming dlThreadFun; 6 transfers give 5 such
    // lines, 12 give 11.
    for (const auto& r : logs.Records()) retryLines += r.find(L"CCurlDownloader::dlThreadFun") != std::wstring::npos;
    EXPECT_EQ(retryLines, c.transfers - 1) << c.name;
    EXPECT_FALSE(FileThere(folder_.Path(std::string(c.name) + ".exe"))) << c.name;
  }
}

TEST_F(CurlDownloaderTest, PackageBelowOneMebibyteFailsWithTheLengthCode) {
  Publish(PatternBody(kMiB - 1), "x");
  MakeEngine();
  engine_->Start();
  ASSERT_TRUE(recorder_.WaitForVerdicts(1));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_FAIL);
  EXPECT_EQ(recorder_.LastVerdict().value, kLengthUnknown);
  EXPECT_FALSE(FileThere(folder_.Path("pkg.exe.part")));
}

TEST_F(CurlDownloaderTest, UnrenamableFinishedPartFailsInsteadOfSucceeding) {
  const std::string body = PatternBody(kMiB + 7);
  Publish(body, Md5Hex(body));
  // As in the client test, a directory blocks the rename; the engine must pass kRenameFailed on as
  // a failure instead of reporting success.
  std::filesystem::create_directories(folder_.Path("pkg.exe/occupied"));
  MakeEngine();
  engine_->Start();
  ASSERT_TRUE(recorder_.WaitForVerdicts(1));
  EXPECT_EQ(recorder_.CodesWithoutProgress(), (Codes{DL_CODE_START, DL_CODE_FAIL}));
  EXPECT_EQ(recorder_.LastVerdict().value, kRenameFailed);
}

// The server stops sending after 100000 bytes; destroying the engine must finish within 10 seconds
// even though a one-minute retry pause is set.
TEST_F(CurlDownloaderTest, DestructionDuringAStalledTransferAbortsAndJoinsPromptly) {
  const std::string body = PatternBody(2 * kMiB);
  const std::string real = Publish(body, Md5Hex(body));
  LoopbackHttpServer::Faults faults;
  faults.stallAfterBytes = 100000;
  server_.SetFaults(real, faults);
  DownloadTiming timing = FastTiming();
  timing.singleRetryMs = 60000;  // an abort must also cut the pause short
  MakeEngine(timing);
  engine_->Start();
  ASSERT_TRUE(server_.WaitForStall(std::chrono::seconds(30)));
  // Destruction runs on an async task so a hang fails the wait_for instead of blocking the whole
  // test.
  auto destroyed = std::async(std::launch::async, [this] { engine_.reset(); });
  ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Only the start code was sent: the abort produces no verdict and deletes the .part.
  EXPECT_EQ(recorder_.CodesWithoutProgress(), (Codes{DL_CODE_START}));
  EXPECT_FALSE(FileThere(folder_.Path("pkg.exe.part")));
}

}  // namespace
