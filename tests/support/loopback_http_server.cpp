/*
 * Serves in-memory or on-disk files, redirects and POST handlers over HTTP on a loopback port,
 * with per-path faults that tests switch on to break responses in controlled ways. The constructor
 * starts an accept thread, and each accepted socket gets its own thread running Serve, which
 * parses request heads, logs them, and passes GET and HEAD to Answer and SendBody, and POST to
 * AnswerPost. One mutex guards all tables, counters and the request log, and changed_ wakes both
 * the test-side waits and senders parked at a stall. Socket waits last kStopCheckMs so every loop
 * notices Stop. Stop joins the acceptor before the connection threads and closes their sockets
 * only after that.
 */
#include "tests/support/loopback_http_server.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sock = loopback_socket;

// A file as it is served: body is used when diskPath is empty, otherwise the bytes are read from
// disk on every request. size is fixed when the file is added.
struct LoopbackHttpServer::Resource {
  std::string body;      // in-memory content, or
  std::string diskPath;  // a file streamed from disk
  int64_t size = 0;
  std::string etag;          // strong, new for every file added
  std::string lastModified;  // an HTTP date, one second later for every file added
  // Reads `length` bytes at `offset`; beyond the end it pads with 'x'.
  std::string Read(int64_t offset, int64_t length) const {
    // For example, with size 10, offset 8 and length 5, the result is the last two bytes followed
    // by "xxx". This is how extraBytes bodies reach their full length.
    std::string out;
    if (diskPath.empty()) {
      if (offset < size) out = body.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    } else if (offset < size) {
      std::ifstream file(diskPath, std::ios::binary);
      // If the seek fails, out stays empty and the whole result is padding.
      if (file.seekg(offset)) {
        out.resize(static_cast<size_t>(std::min(length, size - offset)));
        file.read(&out[0], static_cast<std::streamsize>(out.size()));
        // gcount trims the result to the bytes actually read, in case the file is now shorter than
        // size.
        out.resize(static_cast<size_t>(file.gcount()));
      }
    }
    if (static_cast<int64_t>(out.size()) < length) out.append(static_cast<size_t>(length) - out.size(), 'x');
    return out;
  }
};

// done is set by the connection's own thread once Serve returns, so the acceptor can join it
// without blocking. The fd is closed only by ReapFinished or Stop, never by the thread itself.
struct LoopbackHttpServer::Connection {
  sock::Handle fd = sock::kInvalid;
  std::atomic<bool> done{false};
  std::thread thread;
};

namespace {

// How long a socket wait lasts before the loops look at the stop flag again.
constexpr int kStopCheckMs = 50;

// Any other code still gets a reason phrase, so the status line keeps its three parts.
std::string StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "bytes=a-b" / "bytes=a-"; false for anything else.
bool ParseRange(const std::string& value, int64_t& first, int64_t& last) {
  // A missing last bound becomes -1, meaning "to the end". Suffix ranges such as "bytes=-5" are
  // rejected because the dash is at 0, and bounds that stoll cannot parse are rejected through its
  // exception.
  if (value.compare(0, 6, "bytes=") != 0) return false;
  const std::string bounds = value.substr(6);
  const size_t dash = bounds.find('-');
  if (dash == std::string::npos || dash == 0) return false;
  try {
    first = std::stoll(bounds.substr(0, dash));
    last = dash + 1 < bounds.size() ? std::stoll(bounds.substr(dash + 1)) : -1;
  } catch (...) {
    return false;
  }
  return first >= 0;
}

// An HTTP date `seconds` after a fixed day (the files' Last-Modified).
std::string HttpDate(int seconds) {
  // The seconds are split into hours, minutes and seconds, with the hour wrapping at 24; for
  // example, 3725 gives 01:02:05.
  char text[64];
  std::snprintf(text, sizeof text, "Mon, 01 Jan 2024 %02d:%02d:%02d GMT", (seconds / 3600) % 24, (seconds / 60) % 60,
                seconds % 60);
  return text;
}

}  // namespace

// Listen gets port_ along with the requested port, and Url builds addresses from port_. If
// listening fails, no thread starts and Stop has nothing to join.
LoopbackHttpServer::LoopbackHttpServer(uint16_t port) {
  listenFd_ = sock::Listen(port, port_);
  if (listenFd_ != sock::kInvalid) acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// The size is taken before the body is moved. For example, the third file added with 10 bytes gets
// the ETag "v3-10" and a Last-Modified of 00:00:03. A file replaced on the same path therefore
// changes both validators, which is what the If-Range check in Answer compares against.
void LoopbackHttpServer::AddFile(const std::string& path, std::string body) {
  auto resource = std::make_shared<Resource>();
  resource->size = static_cast<int64_t>(body.size());
  resource->body = std::move(body);
  std::lock_guard<std::mutex> lock(mutex_);
  ++generation_;
  resource->etag = "\"v" + std::to_string(generation_) + "-" + std::to_string(resource->size) + "\"";
  resource->lastModified = HttpDate(generation_);
  resources_[path] = resource;
}

bool LoopbackHttpServer::AddDiskFile(const std::string& path, const std::string& diskPath) {
  // Opening at the end gives the size through tellg. The content itself is read only when a
  // request is served.
  std::ifstream file(diskPath, std::ios::binary | std::ios::ate);
  if (!file) return false;
  auto resource = std::make_shared<Resource>();
  resource->size = static_cast<int64_t>(file.tellg());
  resource->diskPath = diskPath;
  std::lock_guard<std::mutex> lock(mutex_);
  ++generation_;
  resource->etag = "\"v" + std::to_string(generation_) + "-" + std::to_string(resource->size) + "\"";
  resource->lastModified = HttpDate(generation_);
  resources_[path] = resource;
  return true;
}

void LoopbackHttpServer::AddRedirect(const std::string& fromPath, const std::string& toPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  redirects_[fromPath] = toPath;
}

void LoopbackHttpServer::SetPostHandler(const std::string& path, PostHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  postHandlers_[path] = std::move(handler);
}

// Setting faults restarts the GET and HEAD counts, so faultyGets and firstHeadEtag count from this
// call.
void LoopbackHttpServer::SetFaults(const std::string& path, const Faults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_[path] = faults;
  getCounts_[path] = 0;
  headCounts_[path] = 0;
}

// Releases are counted rather than flagged. Every sender parked in SendBody waits for the count to
// differ from the value it saw, so one call frees all current stalls and none of the later ones.
void LoopbackHttpServer::ReleaseStalls() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++stallReleases_;
  }
  changed_.notify_all();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int LoopbackHttpServer::CountRequests(const std::string& method, const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) {
    return r.method == method && r.path == path;
  }));
}

int64_t LoopbackHttpServer::BodyBytesSent(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = bodyBytes_.find(path);
  return it == bodyBytes_.end() ? 0 : it->second;
}

std::string LoopbackHttpServer::Etag(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = resources_.find(path);
  return it == resources_.end() ? std::string() : it->second->etag;
}

bool LoopbackHttpServer::WaitForStall(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // stalled_ is above zero while at least one sender is parked at its stall point.
  return changed_.wait_for(lock, timeout, [this] { return stalled_ > 0; });
}

bool LoopbackHttpServer::WaitForBodyBytes(const std::string& path, int64_t bytes, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // operator[] inserts a zero for a path not yet served. The count adds up the body bytes of every
  // response sent for the path.
  return changed_.wait_for(lock, timeout, [&] { return bodyBytes_[path] >= bytes; });
}

// A second call returns at once. The acceptor is joined first so that connections_ no longer
// changes. The connection threads end on their own because every socket wait checks stopping_ and
// parked senders are woken by the notify, and their sockets are closed only after they are joined.
void LoopbackHttpServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  // Every socket loop sees the flag within one wait.
  changed_.notify_all();
  if (acceptor_.joinable()) acceptor_.join();
  // The acceptor has ended: no connection is added any more.
  for (auto& connection : connections_) {
    if (connection->thread.joinable()) connection->thread.join();
    sock::Close(connection->fd);
  }
  connections_.clear();
  if (listenFd_ != sock::kInvalid) sock::Close(listenFd_);
  listenFd_ = sock::kInvalid;
}

bool LoopbackHttpServer::WaitWhileRunning(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns false as soon as Stop has begun, so a throttled body stops pausing and ends.
  return !changed_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

// Called with mutex_ held from AcceptLoop. It joins only threads that have set done, so each join
// returns at once.
void LoopbackHttpServer::ReapFinished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      sock::Close((*it)->fd);
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    const bool ready = sock::WaitReadable(listenFd_, kStopCheckMs);
    // The stop flag is checked again under the lock below, so a socket accepted while Stop begins
    // is closed instead of getting a thread.
    const sock::Handle fd = ready && !stopping_ ? sock::Accept(listenFd_) : sock::kInvalid;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      if (fd != sock::kInvalid) sock::Close(fd);
      return;
    }
    if (fd == sock::kInvalid) continue;
    ReapFinished();
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    Connection* raw = connection.get();
    // raw stays valid for the thread's whole life because its owning pointer stays in connections_
    // until the thread is joined.
    connection->thread = std::thread([this, raw] {
      Serve(raw);
      raw->done = true;
    });
    connections_.push_back(std::move(connection));
  }
}

// With finishWhenStopping, a reply may go on for up to 20 more passes after Stop, each waiting at
// most kStopCheckMs; without it, the reply ends on the next pass. A failed or zero-byte send ends
// the write.
bool LoopbackHttpServer::SendAll(sock::Handle fd, const char* data, size_t size, bool finishWhenStopping) {
  int waitsWhileStopping = 0;
  while (size > 0) {
    if (stopping_ && (!finishWhenStopping || ++waitsWhileStopping > 20)) return false;
    if (!sock::WaitWritable(fd, kStopCheckMs)) continue;
    const long sent = sock::Send(fd, data, size);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Returns false on stop, on peer close (zero bytes) or on an error. The flag is checked again
// after readiness so that no data is read once Stop has begun.
bool LoopbackHttpServer::ReceiveMore(sock::Handle fd, std::string& buffer) {
  while (!sock::WaitReadable(fd, kStopCheckMs))
    if (stopping_) return false;
  if (stopping_) return false;
  char chunk[4096];
  const long got = sock::Receive(fd, chunk, sizeof chunk);
  if (got <= 0) return false;
  buffer.append(chunk, static_cast<size_t>(got));
  return true;
}

void LoopbackHttpServer::Serve(Connection* connection) {
  std::string buffer;
  for (;;) {
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
      if (!ReceiveMore(connection->fd, buffer)) return;
    const std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);

    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    // A request line without two spaces ends the connection with no reply.
    if (space1 == std::string::npos || space2 == std::string::npos) return;
    const std::string method = requestLine.substr(0, space1);
    const std::string path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    std::string range;
    std::string ifRange;
    int64_t contentLength = 0;
    bool expectContinue = false;
    // HTTP/1.1 keeps the connection by default; "Connection: close" or any other version closes it
    // after this answer.
    bool keepAlive = requestLine.find("HTTP/1.1") != std::string::npos;
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      size_t next = head.find("\r\n", pos);
      if (next == std::string::npos) next = head.size();
      const std::string line = head.substr(pos, next - pos);
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        const std::string name = Lower(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        // Only leading spaces are removed; trailing text is kept as sent.
        value.erase(0, value.find_first_not_of(' '));
        if (name == "range") range = value;
        if (name == "if-range") ifRange = value;
        if (name == "content-length") contentLength = std::atoll(value.c_str());
        if (name == "expect" && Lower(value) == "100-continue") expectContinue = true;
        if (name == "connection" && Lower(value) == "close") keepAlive = false;
      }
      pos = next + 2;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The request is logged before it is answered, together with the raw header block after the
      // request line, so tests can see requests whose answer fails.
      requests_.push_back({method, path, range, lineEnd == std::string::npos ? std::string() : head.substr(lineEnd + 2)});
    }
    changed_.notify_all();
    bool answered;
    if (method == "POST") {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      // 100 Continue is sent only when the client asked for it. The body is then read in full by
      // Content-Length, and a missing header means an empty body.
      if (expectContinue && !SendAll(connection->fd, kContinue, sizeof kContinue - 1)) return;
      while (static_cast<int64_t>(buffer.size()) < contentLength)
        if (!ReceiveMore(connection->fd, buffer)) return;
      const std::string body = buffer.substr(0, static_cast<size_t>(contentLength));
      buffer.erase(0, static_cast<size_t>(contentLength));
      answered = AnswerPost(connection->fd, path, body);
    } else {
      answered = Answer(connection->fd, method, path, range, ifRange, keepAlive);
    }
    if (!answered || !keepAlive) {
      // The socket is only shut down here; it is closed when the thread is reaped or when Stop
      // runs.
      sock::Shutdown(connection->fd);
      return;
    }
  }
}

// A path with no handler gets 404 with an empty body. A handler starts from status 200 and may
// change both the status and the reply. The reply is sent with finishWhenStopping, so it can still
// go out while Stop runs.
bool LoopbackHttpServer::AnswerPost(sock::Handle fd, const std::string& path, const std::string& body) {
  PostHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto h = postHandlers_.find(path);
    if (h != postHandlers_.end()) handler = h->second;
  }
  int status = 404;
  std::string reply;
  if (handler) {
    status = 200;
    handler(body, status, reply);
  }
  const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.size()) +
                           "\r\n\r\n" + reply;
  return SendAll(fd, text.data(), text.size(), true);
}

bool LoopbackHttpServer::Answer(sock::Handle fd, const std::string& method, const std::string& path, const std::string& range,
                                const std::string& ifRange, bool& keepAlive) {
  std::shared_ptr<Resource> resource;
  std::string redirect;
  Faults faults;
  bool getFaulty = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto r = resources_.find(path);
    if (r != resources_.end()) resource = r->second;
    auto d = redirects_.find(path);
    if (d != redirects_.end()) redirect = d->second;
    auto f = faults_.find(path);
    if (f != faults_.end()) {
      faults = f->second;
      if (method == "GET") {
        // A negative faultyGets makes every GET faulty; otherwise only the first faultyGets GETs
        // after SetFaults are faulty.
        getFaulty = faults.faultyGets < 0 || getCounts_[path] < faults.faultyGets;
        ++getCounts_[path];
      }
      // firstHeadEtag applies to the first HEAD only; later HEADs report the file's real ETag.
      if (method == "HEAD" && headCounts_[path]++ > 0) faults.firstHeadEtag.clear();
    }
  }
  // A GET that is not faulty drops only the GET-specific faults, so noValidators,
  // alwaysIgnoreRange, alwaysShiftContentRange and the HEAD settings still apply.
  if (method == "GET" && !getFaulty) {
    const Faults clean;
    faults.getStatus = clean.getStatus;
    faults.ignoreRange = clean.ignoreRange;
    faults.closeAfterBytes = clean.closeAfterBytes;
    faults.stallAfterBytes = clean.stallAfterBytes;
    faults.bytesPerSecond = clean.bytesPerSecond;
    faults.contentLengthDelta = clean.contentLengthDelta;
    faults.extraBytes = clean.extraBytes;
  }

  auto simple = [&](int status, const std::string& extraHeaders) {
    const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n" + extraHeaders +
                             "Content-Length: 0\r\n\r\n";
    return SendAll(fd, text.data(), text.size());
  };
  // A redirect wins over a file on the same path, and a relative target is made absolute with Url.
  if (!redirect.empty()) {
    const bool absolute = redirect.find("://") != std::string::npos;
    return simple(302, "Location: " + (absolute ? redirect : Url(redirect)) + "\r\n");
  }
  // Any method other than GET or HEAD, or a path with no file, gets an empty 404.
  if (!resource || (method != "GET" && method != "HEAD")) return simple(404, "");
  std::string validators;
  if (!faults.noValidators) {
    const std::string etag = method == "HEAD" && !faults.firstHeadEtag.empty() ? faults.firstHeadEtag : resource->etag;
    validators = "ETag: " + etag + "\r\nLast-Modified: " + resource->lastModified + "\r\n";
  }

  if (method == "HEAD") {
    // A headStatus of zero means 200, and a negative headContentLength means the file's real size.
    const int status = faults.headStatus ? faults.headStatus : 200;
    const int64_t length = faults.headContentLength >= 0 ? faults.headContentLength : resource->size;
    const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                             "\r\nAccept-Ranges: bytes\r\n" + validators + "Content-Length: " + std::to_string(length) +
                             "\r\n\r\n";
    return SendAll(fd, text.data(), text.size());
  }
  // A non-zero getStatus replaces the whole answer with an empty response of that status.
  if (faults.getStatus) return simple(faults.getStatus, "");

  int64_t first = 0;
  int64_t last = resource->size - 1;
  int status = 200;
  std::string contentRange;
  int64_t askedFirst = 0, askedLast = -1;
  if (faults.alwaysIgnoreRange) faults.ignoreRange = true;
  // If-Range: a range only of the file the client's validator names.
  if (!ifRange.empty() && (faults.noValidators || (ifRange != resource->etag && ifRange != resource->lastModified)))
    faults.ignoreRange = true;
  if (!faults.ignoreRange && !range.empty() && ParseRange(range, askedFirst, askedLast)) {
    // A start at or past the end gets 416; for example, "bytes=100-" on a 100-byte file.
    if (askedFirst >= resource->size) return simple(416, "Content-Range: bytes */" + std::to_string(resource->size) + "\r\n");
    first = askedFirst;
    // The end is clipped to the last byte, so "bytes=10-" and "bytes=10-500" on a 100-byte file
    // both send bytes 10 to 99, which is 90 bytes.
    if (askedLast >= 0 && askedLast < last) last = askedLast;
    status = 206;
    // The shift changes only the numbers in Content-Range; the body still starts at first.
    const int64_t shift = faults.alwaysShiftContentRange;
    contentRange = "Content-Range: bytes " + std::to_string(first + shift) + "-" + std::to_string(last + shift) +
                   "/" + std::to_string(resource->size) + "\r\n";
  }
  // extraBytes adds padding after the real bytes, while contentLengthDelta changes only the
  // announced length. For example, 90 real bytes with extra 5 and delta -3 send 95 bytes and
  // announce 92.
  const int64_t length = last - first + 1 + faults.extraBytes;
  const int64_t announced = length + faults.contentLengthDelta;
  // A body that disagrees with its announced length leaves the stream unusable.
  if (faults.contentLengthDelta != 0) keepAlive = false;
  const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                           "\r\nAccept-Ranges: bytes\r\n" + validators + contentRange + "Content-Length: " +
                           std::to_string(announced) + "\r\n\r\n";
  if (!SendAll(fd, text.data(), text.size())) return false;
  return SendBody(fd, *resource, path, first, length, faults, keepAlive);
}

bool LoopbackHttpServer::SendBody(sock::Handle fd, const Resource& resource, const std::string& path, int64_t offset,
                                  int64_t length, const Faults& faults, bool& keepAlive) {
  // Bodies go out in 64 KiB chunks. When throttled, each chunk is a tenth of bytesPerSecond with a
  // 100 ms pause after it; for example, 1000 bytes per second gives 100-byte chunks.
  int64_t chunkSize = 1 << 16;
  if (faults.bytesPerSecond > 0) chunkSize = std::max<int64_t>(1, faults.bytesPerSecond / 10);
  int64_t sent = 0;
  while (sent < length) {
    int64_t take = std::min(chunkSize, length - sent);
    // closeAfterBytes and stallAfterBytes count from the start of this body. A chunk is cut so it
    // ends exactly at either point, and a limit of 0 sends nothing before acting.
    if (faults.closeAfterBytes >= 0) take = std::min(take, faults.closeAfterBytes - sent);
    if (faults.stallAfterBytes >= 0 && sent < faults.stallAfterBytes) take = std::min(take, faults.stallAfterBytes - sent);
    if (take > 0) {
      const std::string data = resource.Read(offset + sent, take);
      if (!SendAll(fd, data.data(), data.size())) return false;
      sent += take;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        bodyBytes_[path] += take;
      }
      changed_.notify_all();
    }
    // Returning false makes Serve shut the connection down, so the client sees a body cut short.
    if (faults.closeAfterBytes >= 0 && sent >= faults.closeAfterBytes) {
      keepAlive = false;
      return false;
    }
    // sent equals stallAfterBytes only once, so each response stalls at most once and then carries
    // on after a release.
    if (faults.stallAfterBytes >= 0 && sent == faults.stallAfterBytes) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++stalled_;
      changed_.notify_all();
      const int releases = stallReleases_;
      // The sender waits until the release count changes or Stop begins; the count is read under
      // the same lock that ReleaseStalls takes.
      changed_.wait(lock, [&] { return stopping_ || stallReleases_ != releases; });
      --stalled_;
      if (stopping_) return false;
    }
    if (faults.bytesPerSecond > 0 && sent < length && !WaitWhileRunning(std::chrono::milliseconds(100))) return false;
  }
  return true;
}
