// A small HTTP/1.1 server on 127.0.0.1 for tests and demos, with faults
// switched on per path. Serves bodies held in memory or streamed from disk
// (GET with or without a single "bytes=a-b" / "bytes=a-" range, HEAD),
// with validators (a strong ETag and Last-Modified, new whenever a path's
// file is added again) and If-Range (a validator that is not the current
// one gets the whole file with 200), counts the body bytes sent per path,
// 302 redirects and POSTs handed to a handler, and records every request.
// One thread per connection; Stop() (also run by the destructor) ends
// stalls and slow answers and joins every thread. Limits: no TLS, no
// chunked bodies, POST bodies need a Content-Length.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"

class LoopbackHttpServer {
 public:
  // What goes wrong for one path. GET faults apply to the first `faultyGets`
  // GETs of the path (all of them when -1); HEAD faults to every HEAD.
  struct Faults {
    int headStatus = 0;              // HEAD answers this status (0: 200)
    int64_t headContentLength = -1;  // HEAD announces this length (-1: the real one)
    int getStatus = 0;               // GET answers this status, empty body (0: normal)
    bool ignoreRange = false;        // GET answers 200 with the whole body despite Range
    int64_t closeAfterBytes = -1;    // drop the connection after this many body bytes
    int64_t stallAfterBytes = -1;    // stop sending after this many body bytes until Stop()/ReleaseStalls()
    int64_t bytesPerSecond = 0;      // throttle the body (0: full speed)
    int64_t contentLengthDelta = 0;  // added to the announced GET length; the body is unchanged
    int64_t extraBytes = 0;          // bytes sent (and announced) beyond the asked range
    int faultyGets = -1;
    // Range faults on every GET of the path, also past `faultyGets`:
    bool alwaysIgnoreRange = false;        // answer 200 with the whole body to a ranged GET
    int64_t alwaysShiftContentRange = 0;   // announce a Content-Range this many bytes off
    bool noValidators = false;             // neither ETag nor Last-Modified, and If-Range is never met
    std::string firstHeadEtag;             // the first HEAD announces this ETag (a stale cache in front)
  };
  struct Request {
    std::string method;
    std::string path;
    std::string range;    // the Range header's value, empty when absent
    std::string headers;  // every header line as received, "\r\n" separated
  };

  // Binds 127.0.0.1:`port` (0: a free port) and starts serving; Running()
  // is false when the port could not be bound.
  explicit LoopbackHttpServer(uint16_t port = 0);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Answers a POST: gets its body, sets the status and the reply text.
  using PostHandler = std::function<void(const std::string& body, int& status, std::string& reply)>;

  bool Running() const { return listenFd_ != loopback_socket::kInvalid; }
  uint16_t Port() const { return port_; }
  std::string Url(const std::string& path) const;  // "http://127.0.0.1:PORT" + path

  void AddFile(const std::string& path, std::string body);
  bool AddDiskFile(const std::string& path, const std::string& diskPath);  // false when unreadable
  // 302 to Url(toPath), or to `toPath` itself when it is an absolute URL ("scheme://...").
  void AddRedirect(const std::string& fromPath, const std::string& toPath);
  void SetPostHandler(const std::string& path, PostHandler handler);
  void SetFaults(const std::string& path, const Faults& faults);
  void ReleaseStalls();

  std::vector<Request> Requests() const;
  int CountRequests(const std::string& method, const std::string& path) const;
  int64_t BodyBytesSent(const std::string& path) const;
  // The ETag a path's file is served with now (empty when there is none).
  std::string Etag(const std::string& path) const;
  // Waits (bounded) until an answer of `path` is stalled / has sent `bytes` body bytes.
  bool WaitForStall(std::chrono::milliseconds timeout);
  bool WaitForBodyBytes(const std::string& path, int64_t bytes, std::chrono::milliseconds timeout);

  void Stop();

 private:
  struct Resource;
  struct Connection;
  void AcceptLoop();
  void Serve(Connection* connection);
  bool Answer(loopback_socket::Handle fd, const std::string& method, const std::string& path,
              const std::string& range, const std::string& ifRange, bool& keepAlive);
  bool AnswerPost(loopback_socket::Handle fd, const std::string& path, const std::string& body);
  bool SendBody(loopback_socket::Handle fd, const Resource& resource, const std::string& path, int64_t offset,
                int64_t length, const Faults& faults, bool& keepAlive);
  // Gives up when the server stops, unless `finishWhenStopping`: the answer
  // to a post already handled still goes out (for at most about a second),
  // so a client never sees its accepted post end without a reply.
  bool SendAll(loopback_socket::Handle fd, const char* data, size_t size, bool finishWhenStopping = false);
  // Appends what the peer sends next; false at the end of the stream or on Stop().
  bool ReceiveMore(loopback_socket::Handle fd, std::string& buffer);
  bool WaitWhileRunning(std::chrono::milliseconds duration);  // false once stopping
  void ReapFinished();

  loopback_socket::Handle listenFd_ = loopback_socket::kInvalid;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stopping_{false};  // written under mutex_, read by the socket loops without it
  int stallReleases_ = 0;  // ReleaseStalls() ends the stalls begun before it, not later ones
  int stalled_ = 0;
  std::map<std::string, std::shared_ptr<Resource>> resources_;
  std::map<std::string, std::string> redirects_;
  std::map<std::string, PostHandler> postHandlers_;
  std::map<std::string, Faults> faults_;
  std::map<std::string, int> getCounts_;
  std::map<std::string, int> headCounts_;
  std::map<std::string, int64_t> bodyBytes_;
  int generation_ = 0;  // numbers the files added, for their validators
  std::vector<Request> requests_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::thread acceptor_;
};
