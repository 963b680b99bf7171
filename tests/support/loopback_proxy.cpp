#include "tests/support/loopback_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace {

// send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a write to a closed peer
// into an error rather than SIGPIPE, and zero or an error returns false.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

int ConnectLoopback(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// "GET http://host:port/path HTTP/1.1" -> "GET /path HTTP/1.1"; header
// lines about the connection are replaced by "Connection: close".
std::string OriginForm(const std::string& head) {
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  const size_t target = line.find(' ');
  const size_t version = line.rfind(' ');
  std::string url = line.substr(target + 1, version - target - 1);
  const size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    const size_t path = url.find('/', scheme + 3);
    url = path == std::string::npos ? "/" : url.substr(path);
  }
  std::string out = line.substr(0, target) + " " + url + line.substr(version) + "\r\n";
  size_t start = lineEnd + 2;
  // Copies header lines up to the blank line, dropping Connection and Proxy-Connection whatever
  // their case, so the single "Connection: close" added at the end is the only one.
  while (start < head.size()) {
    const size_t end = head.find("\r\n", start);
    const std::string header = head.substr(start, end - start);
    start = end + 2;
    if (header.empty()) break;
    std::string name = header.substr(0, header.find(':'));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "connection" && name != "proxy-connection") out += header + "\r\n";
  }
  return out + "Connection: close\r\n\r\n";
}

size_t ContentLength(const std::string& head) {
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The leading "\r\n" keeps the request line from matching; 17 is the length of that search text,
  // and stoul skips the spaces after the colon. No header gives 0, so no body is read.
  const size_t at = lower.find("\r\ncontent-length:");
  return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
}

}  // namespace

LoopbackProxy::LoopbackProxy(uint16_t upstreamPort) : upstreamPort_(upstreamPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // The zeroed port binds a free one, and getsockname reads back which.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return;
  }
  port_ = ntohs(address.sin_port);
  listenFd_ = fd;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// Nothing was started when binding failed, so there is nothing to stop or join.
LoopbackProxy::~LoopbackProxy() {
  if (listenFd_ < 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    // Shutting down, rather than closing, wakes the threads blocked in accept or recv on these
    // sockets while their descriptors stay valid.
    for (Relay& relay : relays_) {
      ::shutdown(relay.clientFd, SHUT_RDWR);
      if (relay.upstreamFd >= 0) ::shutdown(relay.upstreamFd, SHUT_RDWR);
    }
  }
  // Once the acceptor has returned no relay can be added, so the loop below sees every relay.
  acceptor_.join();
  // Descriptors are closed only after their thread has been joined, so no thread can use a closed
  // or reused number.
  for (Relay& relay : relays_) {
    relay.thread.join();
    ::close(relay.clientFd);
    if (relay.upstreamFd >= 0) ::close(relay.upstreamFd);
  }
  ::close(listenFd_);
}

std::string LoopbackProxy::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackProxy::RequestLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requestLines_;
}

void LoopbackProxy::AcceptLoop() {
  for (;;) {
    // After the destructor shuts the listening socket down, accept4 fails, and the stopping_ check
    // under the lock ends the loop.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      if (fd >= 0) ::close(fd);
      return;
    }
    // A failed accept while running is retried.
    if (fd < 0) continue;
    relays_.emplace_back();
    Relay* relay = &relays_.back();
    relay->clientFd = fd;
    relay->thread = std::thread([this, relay] { Carry(relay); });
  }
}

void LoopbackProxy::Carry(Relay* relay) {
  // The client is shut down however CarryOne ended, so it always sees the end of the stream; its
  // descriptor is closed only by the destructor.
  CarryOne(relay);
  ::shutdown(relay->clientFd, SHUT_RDWR);  // the answer ends with the connection
}

void LoopbackProxy::CarryOne(Relay* relay) {
  std::string head;
  char buffer[16384];
  // Reads until the blank line; bytes received past it already belong to the body.
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = ::recv(relay->clientFd, buffer, sizeof(buffer), 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
  }
  // A body (a POST's) follows the head: Content-Length bytes of it.
  std::string body = head.substr(head.find("\r\n\r\n") + 4);
  head.resize(head.size() - body.size());
  const size_t wanted = ContentLength(head);
  // A client that goes away before its whole body has arrived never reaches the upstream.
  while (body.size() < wanted) {
    const ssize_t got = ::recv(relay->clientFd, buffer, sizeof(buffer), 0);
    if (got <= 0) return;
    body.append(buffer, static_cast<size_t>(got));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request line is kept in the absolute form the client sent, and it is recorded before
    // connecting, so requests the upstream never got are listed too.
    requestLines_.push_back(head.substr(0, head.find("\r\n")));
    // upstreamFd is set under the same lock as stopping_: either the destructor finds it set and
    // shuts it down, or this relay sees stopping_ and gives up.
    if (stopping_) return;
    relay->upstreamFd = ConnectLoopback(upstreamPort_);
    if (relay->upstreamFd < 0) return;
  }
  const std::string request = OriginForm(head) + body;
  if (!SendAll(relay->upstreamFd, request.data(), request.size())) return;
  // The upstream was told to close, so its end of stream ends the answer; a failed send to the
  // client ends it too.
  for (;;) {
    const ssize_t got = ::recv(relay->upstreamFd, buffer, sizeof(buffer), 0);
    if (got <= 0 || !SendAll(relay->clientFd, buffer, static_cast<size_t>(got))) return;
  }
}
