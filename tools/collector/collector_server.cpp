/*
 * Joins a loopback HTTP server to the collector's decoding and keeps what posts carry. Start
 * creates the server and registers HandlePost for the configured path. Each post runs HandlePost
 * on the server's thread, is decoded outside the lock, and is then recorded under mutex_, where
 * its status is chosen and changed_ is notified to wake WaitForRecords and WaitForPosts. Stop,
 * which the destructor also calls, stops and drops the server, and the getters return copies taken
 * under the lock.
 */
#include "tools/collector/collector_server.h"

#include "tests/support/loopback_http_server.h"
#include "tools/collector/collector_core.h"

namespace Collector {

struct CollectorServer::Impl {
  std::unique_ptr<LoopbackHttpServer> server;
};

CollectorServer::CollectorServer(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {}

CollectorServer::~CollectorServer() { Stop(); }

bool CollectorServer::Start(int port) {
  // Refuses a second Start while a server exists, and ports outside 0..65535 before the cast to
  // uint16_t.
  if (impl_->server || port < 0 || port > 65535) return false;
  auto server = std::make_unique<LoopbackHttpServer>(static_cast<uint16_t>(port));
  if (!server->Running()) return false;
  server->SetPostHandler(path_, [this](const std::string& body, int& status, std::string& reply) {
    HandlePost(body, status, reply);
  });
  // Read back from the server, so port 0 reports the port actually bound.
  port_ = server->Port();
  impl_->server = std::move(server);
  return true;
}

void CollectorServer::Stop() {
  if (!impl_->server) return;
  impl_->server->Stop();  // joins every connection, so no post is handled any more
  impl_->server.reset();
}

std::string CollectorServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + path_; }

void CollectorServer::SetResponseStatus(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
}

void CollectorServer::SetResponsePattern(std::vector<int> pattern) {
  std::lock_guard<std::mutex> lock(mutex_);
  pattern_ = std::move(pattern);
  // Resetting the counter makes the new pattern start at its first entry.
  patternPosts_ = 0;
}

void CollectorServer::SetPostHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  postHook_ = std::move(hook);
}

void CollectorServer::SetRecordSink(RecordSink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

void CollectorServer::HandlePost(const std::string& body, int& status, std::string& reply) {
  // The hook is copied under the lock and called outside it, so it may call back into this object
  // without deadlocking.
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hook = postHook_;
  }
  if (hook) hook();
  std::vector<std::string> records;
  std::string error;
  const bool decoded = DecodePost(body, records, error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies_.push_back(body);
    // With pattern {500, 200}, posts 0, 1 and 2 are answered 500, 200 and 500.
    status = pattern_.empty() ? status_ : pattern_[patternPosts_++ % pattern_.size()];
    // A configured failure status wins over a decode error; only a would-be 200 becomes 400.
    if (status == 200 && !decoded) status = 400;
    if (status == 200) {
      for (const auto& record : records) {
        records_.push_back(record);
        if (sink_) sink_(record);
      }
      // Only accepted posts add a batch; a post that decodes to an empty array still adds an empty
      // one.
      batches_.push_back(records);
    }
  }
  changed_.notify_all();
  // The reply is "ok" or "refused", or the decode error text when decoding failed, whatever status
  // was chosen.
  reply = decoded ? (status == 200 ? "ok" : "refused") : error;
}

std::vector<std::string> CollectorServer::Records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

std::vector<std::vector<std::string>> CollectorServer::AcceptedBatches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return batches_;
}

std::vector<std::string> CollectorServer::Bodies() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bodies_;
}

size_t CollectorServer::PostCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bodies_.size();
}

bool CollectorServer::WaitForRecords(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return records_.size() >= count; });
}

bool CollectorServer::WaitForPosts(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return bodies_.size() >= count; });
}

}  // namespace Collector
