// The transfer rules over all three engines: a download that begins at an
// HTTPS URL may be redirected over HTTPS, never down to plain HTTP; nothing
// but HTTP and HTTPS is ever fetched, also after a plain-HTTP start.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "download/downloader.h"
#include "download/transfer_policy.h"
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
    NetworkOptions options;
    options.trustedAuthorities = https_.CaFile();
    options.proxy = "direct";
    SetNetworkOptions(options);
  }
  void TearDown() override {
    engine_.reset();
    SetNetworkOptions(NetworkOptions());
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

// The package comes from a server: without the rule libcurl would read a
// local file, and the URL service's engine would deliver it as the package.
TEST_P(HttpsRedirectTest, DownloadFromALocalFileFails) {
  std::ofstream(folder_.Path("local.exe"), std::ios::binary) << body_;
  Run("file://" + folder_.Path("local.exe"));
  EXPECT_EQ(recorder_.LastVerdict().code, DL_CODE_FAIL);
  EXPECT_FALSE(FileThere(folder_.Path("pkg.exe")));
}

INSTANTIATE_TEST_SUITE_P(Engines, HttpsRedirectTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return EngineName(info.param); });

// One handle under the rules, as every engine and the analytics post set
// theirs up: only HTTP and HTTPS are ever tried, so a refused address fails
// as unsupported, not as an unreachable one (libcurl alone would follow a
// redirect to ftp: and read a file: address).
TEST(TransferPolicyTest, OnlyHttpAndHttpsAreEverTried) {
  LoopbackHttpServer plain;
  TempFolder folder;
  ASSERT_TRUE(plain.Running());
  std::ofstream(folder.Path("local.exe"), std::ios::binary) << "local bytes";
  const std::string localFile = "file://" + folder.Path("local.exe");
  plain.AddFile("/plain", "served");
  plain.AddRedirect("/to-file", localFile);
  plain.AddRedirect("/to-ftp", "ftp://127.0.0.1:1/pkg.exe");
  const struct {
    const char* name;
    std::string url;
    CURLcode result;
  } cases[] = {
      {"plain HTTP", plain.Url("/plain"), CURLE_OK},
      {"a local file", localFile, CURLE_UNSUPPORTED_PROTOCOL},
      {"redirect to a local file", plain.Url("/to-file"), CURLE_UNSUPPORTED_PROTOCOL},
      {"redirect to ftp", plain.Url("/to-ftp"), CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), &curl_easy_cleanup);
    CURL* h = handle.get();
    std::string received;
    CurlOptions rules(h);
    rules.Set(CURLOPT_URL, c.url.c_str());
    ApplyTransferPolicy(rules, c.url, c.url);
    ASSERT_EQ(rules.Result(), CURLE_OK) << c.name;
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
      static_cast<std::string*>(user)->append(data, size * count);
      return size * count;
    });
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    EXPECT_EQ(curl_easy_perform(h), c.result) << c.name;
    EXPECT_EQ(received, c.result == CURLE_OK ? "served" : "") << c.name;
  }
}

}  // namespace
