// A download kept between runs by the two libcurl engines, against the
// loopback server counting what it sends: an engine stopped half way
// (as a run that ends) and a new engine with a new store over the same
// folder (as the next run). The same file is taken up where it stopped; a
// changed file, or one without validators, is fetched from byte 0 and
// nothing of the old one is spliced in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "download/downloader.h"
#include "download/resume_store.h"
#include "tests/download/download_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "utils/text.h"

namespace {

constexpr int64_t kMiB = 1048576;
constexpr int64_t kSize = 24 * kMiB;  // two parts for the ranged engine

class ResumeAcrossRunsTest : public ::testing::TestWithParam<int> {
 protected:
  // The package behind a redirect; `digest` false names no MD5 in the path.
  void Publish(const std::string& body, bool digest = true) {
    real_ = "/pkg/" + (digest ? Md5Hex(body) : std::string("nodigest")) + "/pkg.exe";
    server_.AddFile(real_, body);
    server_.AddRedirect("/software/458", real_);
  }
  // One run: a fresh store over the same folder and a fresh engine.
  void StartRun() {
    recorder_ = std::make_unique<CodeRecorder>();
    DownloadContext context;
    context.resume = ResumeStore::Open(resume_.WidePath(), server_.Url("/software/458"));
    context.reportResume = [this](double fraction) { resumedAt_ = fraction; };
    engine_ = CreateDownloader(GetParam(), recorder_->Callback([this](const StageEvent& e) {
                                 if (e.code == DL_CODE_RETRY) engine_->Start();
                               }),
                               Utils::ToWide(server_.Url("/software/458"), 65001), folder_.WidePath("pkg.exe"),
                               FastTiming(), context);
    engine_->Start();
  }
  // A run that ends half way: every GET stops after its share of half the
  // package, and the engine goes (the run ends, the window is closed).
  void RunHalfWay() {
    LoopbackHttpServer::Faults faults;
    faults.stallAfterBytes = GetParam() == 3 ? kSize / 4 : kSize / 2;
    server_.SetFaults(real_, faults);
    const int64_t before = server_.BodyBytesSent(real_);
    StartRun();
    ASSERT_TRUE(server_.WaitForBodyBytes(real_, before + kSize / 2, std::chrono::seconds(60)));
    engine_.reset();
    server_.SetFaults(real_, LoopbackHttpServer::Faults());
    server_.ReleaseStalls();
    ASSERT_FALSE(std::filesystem::is_empty(resume_.Path()));
  }
  std::string Finish() {
    // The ranged engine may restart once (1005) on its way.
    EXPECT_TRUE(recorder_->WaitForCode(DL_CODE_SUCCESS, std::chrono::seconds(120)));
    EXPECT_EQ(recorder_->LastVerdict().code, DL_CODE_SUCCESS);
    engine_.reset();
    return ReadFileBytes(folder_.Path("pkg.exe"));
  }

  LoopbackHttpServer server_;
  TempFolder folder_;
  ScratchFolder resume_;
  std::string real_;
  std::unique_ptr<CodeRecorder> recorder_;
  std::unique_ptr<CDownloader> engine_;
  double resumedAt_ = -1.0;
};

TEST_P(ResumeAcrossRunsTest, TheNextRunTakesUpWhereTheLastStopped) {
  const std::string body = PatternBody(kSize);
  Publish(body);
  RunHalfWay();
  StartRun();
  EXPECT_EQ(Md5Hex(Finish()), Md5Hex(body));
  EXPECT_LE(server_.BodyBytesSent(real_), kSize * 11 / 10);
  EXPECT_NEAR(resumedAt_, 0.5, 0.01);
  // Every ranged request named the file its first bytes came from.
  for (const auto& request : server_.Requests()) {
    if (request.method == "GET" && !request.range.empty()) {
      EXPECT_NE(request.headers.find("If-Range: " + server_.Etag(real_)), std::string::npos) << request.range;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(resume_.Path()));
}

// Same path and length, new bytes and a new validator between the runs;
// then a server whose own lookup still names the old validator (a stale
// cache in front of it), so only If-Range tells.
TEST_P(ResumeAcrossRunsTest, AChangedFileIsFetchedFromZeroAndNeverSpliced) {
  for (const bool staleLookup : {false, true}) {
    SCOPED_TRACE(staleLookup ? "stale lookup" : "new validator");
    const std::string old = PatternBody(kSize, 1);
    const std::string fresh = PatternBody(kSize, 2);
    Publish(old, false);
    RunHalfWay();
    const std::string oldEtag = server_.Etag(real_);
    Publish(fresh, false);
    if (staleLookup) {
      LoopbackHttpServer::Faults faults;
      faults.firstHeadEtag = oldEtag;
      server_.SetFaults(real_, faults);
    }
    const int64_t before = server_.BodyBytesSent(real_);
    StartRun();
    EXPECT_EQ(Md5Hex(Finish()), Md5Hex(fresh));
    EXPECT_GE(server_.BodyBytesSent(real_) - before, kSize);
    EXPECT_TRUE(std::filesystem::is_empty(resume_.Path()));
  }
}

TEST_P(ResumeAcrossRunsTest, AServerWithoutValidatorsIsFetchedFromZero) {
  const std::string body = PatternBody(kSize);
  Publish(body);
  LoopbackHttpServer::Faults faults;
  faults.noValidators = true;
  faults.stallAfterBytes = GetParam() == 3 ? kSize / 4 : kSize / 2;
  server_.SetFaults(real_, faults);
  StartRun();
  ASSERT_TRUE(server_.WaitForBodyBytes(real_, kSize / 2, std::chrono::seconds(60)));
  engine_.reset();
  faults.stallAfterBytes = -1;
  server_.SetFaults(real_, faults);
  server_.ReleaseStalls();
  StartRun();
  EXPECT_EQ(Md5Hex(Finish()), Md5Hex(body));
  EXPECT_GE(server_.BodyBytesSent(real_), kSize * 3 / 2);
  EXPECT_LT(resumedAt_, 0.0);
}

INSTANTIATE_TEST_SUITE_P(LibcurlEngines, ResumeAcrossRunsTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

}  // namespace
