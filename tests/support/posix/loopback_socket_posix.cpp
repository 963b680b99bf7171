// The loopback servers' sockets on POSIX.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/loopback_socket.h"

namespace loopback_socket {

namespace {

// poll also reports an error or hang-up that was not asked for, so a failed socket counts as ready
// and the next call shows the failure; a timeout or an interrupted poll gives false.
bool Wait(Handle socket, short events, int timeoutMs) {
  pollfd p{static_cast<int>(socket), events, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

namespace {

// SO_REUSEADDR lets a fixed port be bound again while earlier connections on it linger; when
// `listens` is false the socket stays bound without listening, so connections to it are refused.
Handle Bind(uint16_t port, bool listens, uint16_t& bound) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kInvalid;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || (listens && ::listen(fd, 64) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return kInvalid;
  }
  // getsockname gives the port the system picked when `port` was 0.
  bound = ntohs(address.sin_port);
  return fd;
}

}  // namespace

Handle Listen(uint16_t port, uint16_t& bound) { return Bind(port, true, bound); }
Handle BindRefusing(uint16_t& bound) { return Bind(0, false, bound); }

Handle Accept(Handle listener) {
  const int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? kInvalid : fd;
}

bool WaitReadable(Handle socket, int timeoutMs) { return Wait(socket, POLLIN, timeoutMs); }
bool WaitWritable(Handle socket, int timeoutMs) { return Wait(socket, POLLOUT, timeoutMs); }

long Receive(Handle socket, char* buffer, size_t size) {
  return static_cast<long>(::recv(static_cast<int>(socket), buffer, size, 0));
}

long Send(Handle socket, const char* data, size_t size) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with an error rather than raise SIGPIPE.
  return static_cast<long>(::send(static_cast<int>(socket), data, size, MSG_NOSIGNAL));
}

void Shutdown(Handle socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }
void Close(Handle socket) { ::close(static_cast<int>(socket)); }

}  // namespace loopback_socket
