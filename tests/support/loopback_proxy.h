// A plain-HTTP forward proxy on 127.0.0.1 for the proxy tests. Every
// request, whatever address it names, is carried to 127.0.0.1 at the
// upstream port given at construction, so a test can name an address that
// cannot be reached directly and still get its answer through the proxy.
// One request per connection ("Connection: close" both ways), with its
// Content-Length body; no CONNECT, so HTTPS is not carried. Records each
// request line. POSIX only.
#pragma once
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackProxy {
 public:
  explicit LoopbackProxy(uint16_t upstreamPort);
  ~LoopbackProxy();  // ends every relay and joins its thread
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  bool Running() const { return listenFd_ >= 0; }
  std::string Url() const;  // "http://127.0.0.1:PORT"
  std::vector<std::string> RequestLines() const;

 private:
  struct Relay {
    int clientFd = -1;
    int upstreamFd = -1;
    std::thread thread;
  };
  void AcceptLoop();
  void Carry(Relay* relay);
  void CarryOne(Relay* relay);

  uint16_t upstreamPort_;
  uint16_t port_ = 0;
  int listenFd_ = -1;
  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::vector<std::string> requestLines_;
  std::list<Relay> relays_;
  std::thread acceptor_;
};
