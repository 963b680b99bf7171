// Transfers through a loopback proxy: libcurl's environment variables are
// honoured, the Proxy setting overrides them, and "direct" ignores them.
// The package's address has no server behind it: only the proxy (which
// carries everything to the loopback server) can produce the package.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "download/downloader.h"
#include "download/transfer_policy.h"
#include "tests/download/download_test_support.h"
#include "tests/support/env_override.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/loopback_proxy.h"
#include "utils/text.h"

namespace {

class ProxyRouteTest : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { SetNetworkOptions(NetworkOptions()); }

  // Runs engine GetParam() to its verdict with `option` as the Proxy setting.
  int32_t Download(const std::string& option, const std::string& url) {
    NetworkOptions options;
    options.proxy = option;
    SetNetworkOptions(options);
    CodeRecorder recorder;
    std::unique_ptr<CDownloader> engine;
    engine = CreateDownloader(GetParam(), recorder.Callback([&engine](const StageEvent& e) {
                                if (e.code == DL_CODE_RETRY) engine->Start();
                              }),
                              Utils::ToWide(url, 65001), folder_.WidePath("pkg.exe"), FastTiming());
    engine->Start();
    for (int verdicts = 1;; ++verdicts) {
      if (!recorder.WaitForVerdicts(verdicts)) return 0;
      if (recorder.LastVerdict().code != DL_CODE_RETRY) break;
    }
    engine.reset();
    return recorder.LastVerdict().code;
  }

  LoopbackHttpServer server_;
  TempFolder folder_;
};

TEST_P(ProxyRouteTest, EnvironmentOptionAndDirect) {
  const std::string body = PatternBody(1048576 + 77);
  const std::string real = "/pkg/" + Md5Hex(body) + "/pkg.exe";
  server_.AddFile(real, body);
  server_.AddRedirect("/software/458", real);
  LoopbackProxy proxy(server_.Port());
  ASSERT_TRUE(proxy.Running());
  // Port 1 on the loopback interface has nothing listening.
  const std::string unreachable = "http://127.0.0.1:1/software/458";
  EnvOverride noProxy("no_proxy", nullptr), noProxyUpper("NO_PROXY", nullptr);

  const std::string proxyUrl = proxy.Url();
  const struct {
    const char* name;
    const char* environment;  // http_proxy
    std::string option;
    bool throughProxy;
  } cases[] = {
      {"environment", proxyUrl.c_str(), "", true},
      {"option over a dead environment proxy", "http://127.0.0.1:1", proxyUrl, true},
      {"direct ignores the environment", proxyUrl.c_str(), "direct", false},
  };
  for (const auto& c : cases) {
    EnvOverride environment("http_proxy", c.environment);
    const size_t carriedBefore = proxy.RequestLines().size();
    const int32_t verdict = Download(c.option, unreachable);
    EXPECT_EQ(verdict, c.throughProxy ? DL_CODE_SUCCESS : DL_CODE_FAIL) << c.name;
    EXPECT_EQ(proxy.RequestLines().size() > carriedBefore, c.throughProxy) << c.name;
    EXPECT_EQ(ReadFileBytes(folder_.Path("pkg.exe")), c.throughProxy ? body : std::string()) << c.name;
    std::remove(folder_.Path("pkg.exe").c_str());
  }
  // Requests went out in absolute form, naming the unreachable address.
  ASSERT_FALSE(proxy.RequestLines().empty());
  EXPECT_NE(proxy.RequestLines().front().find("http://127.0.0.1:1/software/458"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProxyRouteTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 2 ? "WinUrl" : info.param == 3 ? "MultiCurl" : "Curl");
                         });

}  // namespace
