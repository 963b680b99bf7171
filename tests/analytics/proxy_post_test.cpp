// Analytics posts follow the Proxy setting like every other transfer: the
// post names an address with nothing behind it and still reaches the
// collector, through the loopback proxy.
#include <gtest/gtest.h>

#include "analytics/sdk/http_request.h"
#include "download/transfer_policy.h"
#include "tests/support/loopback_proxy.h"
#include "tools/collector/collector_server.h"

namespace {

TEST(AnalyticsPost, GoesThroughTheConfiguredProxy) {
  Collector::CollectorServer server;
  ASSERT_TRUE(server.Start(0));
  LoopbackProxy proxy(static_cast<uint16_t>(server.Port()));
  ASSERT_TRUE(proxy.Running());
  NetworkOptions options;
  options.proxy = proxy.Url();
  SetNetworkOptions(options);

  analytics_sdk::HttpRequest request(10);
  const auto response = request.Post("http://127.0.0.1:1/collect", "data_list=!!!&gzip=1", "", {});
  SetNetworkOptions(NetworkOptions());

  EXPECT_EQ(response.status, 400);  // the collector's own answer to a broken post
  EXPECT_EQ(response.body, "data_list is not Base64");
  ASSERT_EQ(proxy.RequestLines().size(), 1u);
  EXPECT_EQ(proxy.RequestLines()[0], "POST http://127.0.0.1:1/collect HTTP/1.1");
}

}  // namespace
