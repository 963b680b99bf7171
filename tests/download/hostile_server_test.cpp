// Every engine against a hostile loopback server: redirect loops, stalled
// answers, resumes answered wrongly, corrupted packages, and destruction
// mid-transfer. Each case runs over the engines it applies to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "download/downloader.h"
#include "download/mt_curl_downloader.h"
#include "tests/download/download_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_host.h"
#include "utils/text.h"

namespace {

constexpr size_t kMiB = 1048576;

// Parameterised over the engine type passed to CreateDownloader: 1, 2 or 3, named Curl, WinUrl and
// MultiCurl by EngineName.
class HostileServerTest : public ::testing::TestWithParam<int> {
 protected:
  // Serves the body under a path whose middle segment is the expected digest, redirects the fixed
  // entry URL there, and returns that path so faults can be set on it.
  std::string Publish(const std::string& body, const std::string& segment) {
    const std::string real = "/pkg/" + segment + "/pkg.exe";
    server_.AddFile(real, body);
    server_.AddRedirect("/software/458", real);
    return real;
  }
  void StartEngine(DownloadTiming timing = FastTiming()) {
    // The callback calls Start again on each RETRY, so a retry leads to a new attempt; engine_ is
    // assigned before the first Start, so the callback never sees it empty.
    engine_ = CreateDownloader(GetParam(), recorder_.Callback([this](const StageEvent& e) {
                                 if (e.code == DL_CODE_RETRY) engine_->Start();
                               }),
                               Utils::ToWide(server_.Url("/software/458"), 65001), folder_.WidePath("pkg.exe"),
                               timing);
    engine_->Start();
  }
  // True when nothing of the package is left in the folder.
  bool NothingLeft() const {
    // The _0 and _1 names cover part files such as the MultiCurl engine leaves next to the target.
    for (const char* name : {"pkg.exe", "pkg.exe.part", "pkg.exe_0", "pkg.exe_1"})
      if (FileThere(folder_.Path(name))) return false;
    return true;
  }

  LoopbackHttpServer server_;
  TempFolder folder_;
  CodeRecorder recorder_;
  std::unique_ptr<CDownloader> engine_;
};

// A redirect to itself: every engine must end in FAIL, and fewer than 400 requests shows the loop
// was bounded.
TEST_P(HostileServerTest, RedirectLoopEndsAsAFailedDownload) {
  if (GetParam() == 2) SKIP_UNDER_WINE("its URL monikers follow a redirect loop without end");
  server_.AddRedirect("/software/458", "/software/458");
  StartEngine();
  ASSERT_TRUE(recorder_.WaitForCode(DL_CODE_FAIL, std::chrono::seconds(60)));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_FAIL);
  EXPECT_LT(server_.Requests().size(), 400u);
}

TEST_P(HostileServerTest, StalledAnswerIsAbandonedAndTheNextTryCompletes) {
  if (GetParam() == 2) SKIP_UNDER_WINE("its URL monikers make no progress call while an answer stalls, so the stall "
                                       "is neither seen nor abandoned");
  const std::string body = PatternBody(2 * kMiB);
  // Only the first GET stalls after 64 KiB; with stallSeconds at 1 the engine must drop it, and a
  // later try must deliver the exact body.
  LoopbackHttpServer::Faults faults;
  faults.stallAfterBytes = 64 * 1024;
  faults.faultyGets = 1;
  server_.SetFaults(Publish(body, Md5Hex(body)), faults);
  DownloadTiming timing = FastTiming();
  timing.stallSeconds = 1;
  StartEngine(timing);
  ASSERT_TRUE(recorder_.WaitForVerdicts(1, std::chrono::seconds(60)));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_SUCCESS);
  EXPECT_EQ(ReadFileBytes(folder_.Path("pkg.exe")), body);
}

TEST_P(HostileServerTest, DestructionMidTransferLeavesNoPartialFiles) {
  if (GetParam() == 2) SKIP_UNDER_WINE("its URL monikers make no progress call while an answer stalls, so the "
                                       "abort is not taken until data flows again");
  // 24 MiB with a stall after 3 MiB keeps the transfer open when the engine is destroyed; no
  // target, .part or part file may remain.
  const std::string body = PatternBody(24 * kMiB);
  LoopbackHttpServer::Faults faults;
  faults.stallAfterBytes = 3 * kMiB;
  server_.SetFaults(Publish(body, Md5Hex(body)), faults);
  StartEngine();
  ASSERT_TRUE(server_.WaitForStall(std::chrono::seconds(30)));
  engine_.reset();
  EXPECT_TRUE(NothingLeft());
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileServerTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

// Resumes the server answers wrongly: the engine starts the file afresh.
struct WrongResume {
  // With ignoreRange the server answers a resume with the whole body; contentRangeShift shifts the
  // Content-Range it sends by that many bytes.
  const char* name;
  bool ignoreRange;
  int64_t contentRangeShift;
};

class WrongResumeTest : public HostileServerTest {};

TEST_P(WrongResumeTest, ResumeAnsweredWronglyStartsAgainFromByteZero) {
  // Both cases must still end with the exact body, since the engine drops what it had and starts
  // from byte zero.
  for (const WrongResume& wrong : {WrongResume{"ignored Range", true, 0}, WrongResume{"wrong Content-Range", false, 7}}) {
    SCOPED_TRACE(wrong.name);
    LoopbackHttpServer server;
    TempFolder folder;
    CodeRecorder recorder;
    const std::string body = PatternBody(3 * kMiB);
    const std::string real = "/pkg/" + Md5Hex(body) + "/pkg.exe";
    server.AddFile(real, body);
    server.AddRedirect("/software/458", real);
    LoopbackHttpServer::Faults faults;
    // Only the first GET is cut, at 512 KiB, so exactly one resume is tried and it is answered
    // wrongly.
    faults.closeAfterBytes = 512 * 1024;
    faults.faultyGets = 1;
    faults.alwaysIgnoreRange = wrong.ignoreRange;
    faults.alwaysShiftContentRange = wrong.contentRangeShift;
    server.SetFaults(real, faults);
    std::unique_ptr<CDownloader> engine;
    // engine is captured by reference because this same statement assigns it; the callback can
    // only fire after Start.
    engine = CreateDownloader(GetParam(), recorder.Callback([&engine](const StageEvent& e) {
                                if (e.code == DL_CODE_RETRY) engine->Start();
                              }),
                              Utils::ToWide(server.Url("/software/458"), 65001), folder.WidePath("pkg.exe"),
                              FastTiming());
    engine->Start();
    ASSERT_TRUE(recorder.WaitForVerdicts(1, std::chrono::seconds(60)));
    EXPECT_EQ(recorder.LastVerdict().code, DL_CODE_SUCCESS);
    EXPECT_EQ(ReadFileBytes(folder.Path("pkg.exe")), body);
    // Destroyed inside the loop, before this case's server and folder leave scope.
    engine.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(ResumingEngines, WrongResumeTest, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

// The package digest is checked by every engine, also the URL service's.
class DigestCheckTest : public HostileServerTest {};

// The URL carries the digest of the body plus one byte, so the check can never match; the engine
// must fail and delete the package.
TEST_P(DigestCheckTest, CorruptedPackageIsDeletedAndFailsForGood) {
  if (GetParam() == 2) SKIP_UNDER_WINE("its URL monikers at times do not end a finished transfer within a minute "
                                       "while the machine is loaded");
  const std::string body = PatternBody(2 * kMiB);
  Publish(body, Md5Hex(body + "x"));
  StartEngine();
  ASSERT_TRUE(recorder_.WaitForCode(DL_CODE_FAIL, std::chrono::seconds(60)));
  EXPECT_FALSE(FileThere(folder_.Path("pkg.exe")));
  engine_.reset();
  EXPECT_TRUE(NothingLeft());
}

INSTANTIATE_TEST_SUITE_P(DeletingEngines, DigestCheckTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

// A package announced beyond the ceiling is never asked for, whatever its
// server would send.
class CeilingTest : public HostileServerTest {};

TEST_P(CeilingTest, PackageAnnouncedAboveTheCeilingIsNeverFetched) {
  const std::string body = PatternBody(2 * kMiB);
  LoopbackHttpServer::Faults faults;
  // The HEAD announces 9 GiB while the body is 2 MiB; the engines that look up the length,
  // instantiated below as 1 and 3, must fail without any GET.
  faults.headContentLength = 9LL * 1024 * 1024 * 1024;
  const std::string real = Publish(body, Md5Hex(body));
  server_.SetFaults(real, faults);
  StartEngine();
  ASSERT_TRUE(recorder_.WaitForCode(DL_CODE_FAIL, std::chrono::seconds(60)));
  EXPECT_EQ(server_.CountRequests("GET", real), 0);
  engine_.reset();
  EXPECT_TRUE(NothingLeft());
}

INSTANTIATE_TEST_SUITE_P(LookupEngines, CeilingTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

// Every resume is answered from byte zero after 1 MiB, so the MultiCurl engine ends in FAIL; its
// part file pkg.exe_0 still exists then and must be removed by destruction alone.
TEST(MtCurlPartFilesTest, FinalFailureLeavesNoPartFilesOnceTheEngineIsGone) {
  LoopbackHttpServer server;
  TempFolder folder;
  CodeRecorder recorder;
  const std::string body = PatternBody(4 * kMiB);
  const std::string real = "/pkg/" + Md5Hex(body) + "/pkg.exe";
  server.AddFile(real, body);
  server.AddRedirect("/software/458", real);
  LoopbackHttpServer::Faults faults;
  faults.closeAfterBytes = kMiB;  // progress, then every resume is refused
  faults.alwaysIgnoreRange = true;
  server.SetFaults(real, faults);
  std::unique_ptr<CDownloader> engine;
  // Built directly instead of through CreateDownloader so this test always runs CMTCurlDownloader.
  engine = std::make_unique<CMTCurlDownloader>(recorder.Callback([&engine](const StageEvent& e) {
                                                 if (e.code == DL_CODE_RETRY) engine->Start();
                                               }),
                                               Utils::ToWide(server.Url("/software/458"), 65001),
                                               folder.WidePath("pkg.exe"), FastTiming());
  engine->Start();
  ASSERT_TRUE(recorder.WaitForCode(DL_CODE_FAIL, std::chrono::seconds(60)));
  EXPECT_TRUE(FileThere(folder.Path("pkg.exe_0")));
  engine.reset();
  EXPECT_FALSE(FileThere(folder.Path("pkg.exe_0")));
}

}  // namespace
