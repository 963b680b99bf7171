// The loopback collector: its decoding, its refusal of broken posts, and the
// `collector` program end to end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/target_platform.h"

#include <chrono>
#include <cstdlib>

#include "analytics/sdk/http_request.h"
#include "analytics/sdk/record_store.h"
#include "platform/child_process.h"
#include "tests/analytics/analytics_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/spawned_child.h"
#include "tools/collector/collector_core.h"
#include "tools/collector/collector_server.h"
#include "utils/text.h"

namespace {

using testing::ElementsAre;

TEST(CollectorDecoding, ArraysSplitAtTheirTopLevelOnly) {
  std::vector<std::string> records;
  // Brackets and escaped quotes inside a string do not split a record, and nested objects and
  // arrays stay whole.
  EXPECT_TRUE(Collector::SplitJsonArray(R"([{"a":"}],{\"x"},{"b":{"c":[1,{}]}}])", records));
  EXPECT_THAT(records, ElementsAre(R"({"a":"}],{\"x"})", R"({"b":{"c":[1,{}]}})"));
  EXPECT_TRUE(Collector::SplitJsonArray("[]", records));
  EXPECT_TRUE(records.empty());
  // The broken inputs are: empty, not an array, unclosed, a trailing comma, a non-object element,
  // an unterminated string and text after the array.
  for (const char* broken : {"", "{}", "[{}", "[{},]", "[1]", "[{\"a\":\"}]", "[{}] x"})
    EXPECT_FALSE(Collector::SplitJsonArray(broken, records)) << broken;
}

TEST(CollectorDecoding, BrokenPostsAreNamedAndAnsweredWith400) {
  std::vector<std::string> records;
  std::string error;
  // A bad percent escape fails the decode; its message is not checked.
  EXPECT_FALSE(Collector::DecodePost("data_list=%G0&gzip=1", records, error));
  EXPECT_FALSE(Collector::DecodePost("gzip=1", records, error));
  EXPECT_EQ(error, "the form body has no data_list");
  // The value is valid Base64 but does not decode to a gzip stream.
  EXPECT_FALSE(Collector::DecodePost("data_list=Zm9v&gzip=1", records, error));
  EXPECT_EQ(error, "data_list is not a gzip stream");
  // Without gzip=1 the percent-decoded value is read as the JSON array itself.
  EXPECT_TRUE(Collector::DecodePost("data_list=%5B%7B%7D%5D", records, error));  // plain, not gzipped
  EXPECT_THAT(records, ElementsAre("{}"));

  Collector::CollectorServer server;
  // Port 0 lets the system choose the port. A failed decode is answered with 400 and its message
  // as the body, and no record is stored.
  ASSERT_TRUE(server.Start(0));
  analytics_sdk::HttpRequest request(3);
  const auto response = request.Post(server.Url(), "data_list=!!!&gzip=1", "", {});
  EXPECT_EQ(response.status, 400);
  EXPECT_EQ(response.body, "data_list is not Base64");
  EXPECT_TRUE(server.Records().empty());
}

// The collector's answer is read up to 64 KiB; a longer one fails the post,
// so a hostile collector cannot make the sender hold what it sends.
TEST(CollectorAnswer, BodyIsReadUpTo64KiB) {
  const size_t limit = analytics_sdk::HttpRequest::kMaxAnswerBytes;
  EXPECT_EQ(limit, 65536u);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Running());
  // Exactly at the limit the post succeeds; one byte more gives status -1 and the named error.
  for (const size_t size : {limit, limit + 1}) {
    server.SetPostHandler("/collect", [size](const std::string&, int& status, std::string& reply) {
      status = 200;
      reply.assign(size, 'a');
    });
    analytics_sdk::HttpRequest request(10);
    const auto response = request.Post(server.Url("/collect"), "data_list=%5B%5D", "", {});
    if (size == limit) {
      EXPECT_EQ(response.status, 200);
      EXPECT_EQ(response.body.size(), limit);
    } else {
      EXPECT_EQ(response.status, -1);
      EXPECT_EQ(response.body, "the answer is longer than 65536 bytes");
    }
  }
}

std::string CollectorProgram() {
  // Without the variable, the program is looked for in the current directory.
  const char* bin = std::getenv("VELMORA_BIN_DIR");
  return std::string(bin ? bin : ".") + "/collector" + ExeSuffix();
}

TEST(CollectorProgram, HelpDescribesTheOptions) {
  Platform::ChildProcess child;
  ASSERT_TRUE(child.Start(L"\"" + Utils::Utf8ToWide(CollectorProgram()) + L"\" --help"));
  std::string help;
  char buffer[512];
  // Up to 300 reads of at most 100 ms each bound the wait at about 30 s.
  for (int reads = 0; reads < 300; ++reads) {  // at most 30 s
    const auto read = child.ReadOutput(buffer, sizeof(buffer), 100);
    if (read.status == Platform::ChildProcess::ReadStatus::Data) help.append(buffer, read.bytes);
    if (read.status == Platform::ChildProcess::ReadStatus::EndOfFile ||
        read.status == Platform::ChildProcess::ReadStatus::Failed)
      break;
  }
  EXPECT_EQ(child.WaitForExit(), 0u);
  for (const char* option : {"--port", "--output", "--status", "--path", "--exit-after", "127.0.0.1"})
    EXPECT_THAT(help, testing::HasSubstr(option));
}

// A failed step ends the case early; the child's destructor then stops the
// collector, which would otherwise wait for records forever.
TEST(CollectorProgram, PrintsItsPortAndAppendsEachRecordAsOneLine) {
  analytics_test::TempFolder folder;
  const std::string output = (folder.Path() / "records.jsonl").string();
  // The collector picks a free port and exits after 3 records.
  SpawnedChild child(CollectorProgram(), {"--port", "0", "--exit-after", "3", "--output", output});
  ASSERT_TRUE(child.Started());
  const std::string banner = child.ReadLine(std::chrono::seconds(30));
  const std::string prefix = "listening on http://127.0.0.1:";
  // rfind(prefix, 0) is 0 only when the banner starts with the prefix.
  ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
  const std::string url = banner.substr(13);

  analytics_sdk::RecordStore store(url, folder.Slash());
  store.Add(R"({"n":1})");
  store.Add(R"({"s":"a b\n"})");
  store.Add(R"({"n":3})");
  ASSERT_TRUE(store.FlushAll());
  // The collector exits with 0 once its third record has arrived.
  EXPECT_EQ(child.Wait(), 0);
  // Each record becomes one line, and the escaped newline inside a string stays escaped.
  EXPECT_EQ(analytics_test::ReadFile(output), "{\"n\":1}\n{\"s\":\"a b\\n\"}\n{\"n\":3}\n");
}

}  // namespace
