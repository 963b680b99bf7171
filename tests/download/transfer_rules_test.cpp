// The transfer rules over all three engines: a download that begins at an
// HTTPS URL may be redirected over HTTPS, never down to plain HTTP.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "download/downloader.h"
#include "platform/transfer_policy.h"
#include "tests/download/download_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/loopback_https_server.h"
#include "utils/text.h"

namespace {

class HttpsRedirectTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(https_.Running());
    ASSERT_TRUE(plain_.Running());
    Platform::NetworkOptions options;
    options.trustedAuthorities = https_.CaFile();
    options.proxy = "direct";
    Platform::SetNetworkOptions(options);
  }
  void TearDown() override {
    engine_.reset();
    Platform::SetNetworkOptions(Platform::NetworkOptions());
  }
  void Run(const std::string& url) {
    engine_ = CreateDownloader(GetParam(), recorder_.Callback([this](const StageEvent& e) {
                                 if (e.code == DL_CODE_RETRY) engine_->Start();
                               }),
                               Utils::ToWide(url, 65001), folder_.WidePath("pkg.exe"), FastTiming());
    engine_->Start();
    // Restarts (1005) are answered above; the run ends with 1003 or 1004.
    for (int verdicts = 1;; ++verdicts) {
      ASSERT_TRUE(recorder_.WaitForVerdicts(verdicts));
      if (recorder_.LastVerdict().code != DL_CODE_RETRY) break;
    }
    engine_.reset();
  }

  const std::string body_ = PatternBody(2 * 1048576 + 3);
  const std::string real_ = "/pkg/" + Md5Hex(body_) + "/pkg.exe";
  LoopbackHttpsServer https_;
  LoopbackHttpServer plain_;
  TempFolder folder_;
  CodeRecorder recorder_;
  std::unique_ptr<CDownloader> engine_;
};

TEST_P(HttpsRedirectTest, RedirectWithinHttpsIsFollowed) {
  https_.AddFile(real_, body_);
  https_.AddRedirect("/software/458", https_.Url(real_));
  Run(https_.Url("/software/458"));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_SUCCESS);
  EXPECT_EQ(ReadFileBytes(folder_.Path("pkg.exe")), body_);
}

TEST_P(HttpsRedirectTest, RedirectDownToPlainHttpFailsWithoutAskingThePlainServer) {
  plain_.AddFile(real_, body_);
  https_.AddRedirect("/software/458", plain_.Url(real_));
  Run(https_.Url("/software/458"));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_FAIL);
  EXPECT_FALSE(FileThere(folder_.Path("pkg.exe")));
  EXPECT_TRUE(plain_.Requests().empty());
  EXPECT_GE(https_.Requests("/software/458"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, HttpsRedirectTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

}  // namespace
