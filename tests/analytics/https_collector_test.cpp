// Analytics posts verify the collector's certificate like every other
// transfer: an HTTPS collector whose authority nobody trusts gets nothing
// and the records stay queued; once its authority is trusted it receives
// them. (Linux only: the HTTPS fixture is OpenSSL's.)
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "analytics/sdk/record_store.h"
#include "download/transfer_policy.h"
#include "tests/analytics/analytics_test_support.h"
#include "tests/support/loopback_https_server.h"
#include "tools/collector/collector_core.h"

namespace {

// The network options of one case, put back to the defaults afterwards.
class NetworkOptionsScope {
 public:
  explicit NetworkOptionsScope(const std::string& trustedAuthorities) {
    NetworkOptions options;
    options.proxy = "direct";
    options.trustedAuthorities = trustedAuthorities;
    SetNetworkOptions(options);
  }
  ~NetworkOptionsScope() { SetNetworkOptions(NetworkOptions()); }
  NetworkOptionsScope(const NetworkOptionsScope&) = delete;
  NetworkOptionsScope& operator=(const NetworkOptionsScope&) = delete;
};

TEST(AnalyticsOverHttps, OnlyACollectorWithATrustedCertificateReceivesTheRecords) {
  LoopbackHttpsServer collector;
  ASSERT_TRUE(collector.Running());
  std::mutex mutex;
  std::vector<std::string> received;
  collector.SetPostHandler("/collect", [&](const std::string& body, int& status, std::string& reply) {
    std::vector<std::string> records;
    status = Collector::DecodePost(body, records, reply) ? 200 : 400;
    std::lock_guard<std::mutex> lock(mutex);
    received.insert(received.end(), records.begin(), records.end());
  });
  analytics_test::TempFolder folder;
  analytics_sdk::RecordStore store(collector.Url("/collect"), folder.Slash());
  store.Add(R"({"n":1})");
  store.Add(R"({"n":2})");

  {
    NetworkOptionsScope untrusted("");
    EXPECT_FALSE(store.FlushAll());
  }
  EXPECT_EQ(collector.Requests("/collect"), 0);
  EXPECT_EQ(store.QueuedRecords().size(), 2u);

  {
    NetworkOptionsScope trusted(collector.CaFile());
    EXPECT_TRUE(store.FlushAll());
  }
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(received, (std::vector<std::string>{R"({"n":1})", R"({"n":2})"}));
  EXPECT_TRUE(store.QueuedRecords().empty());
}

}  // namespace
