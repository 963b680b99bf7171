// The loopback servers' sockets on Windows (Winsock 2). Winsock is started
// once per process on first use and left running until the process ends.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>

#include "tests/support/loopback_socket.h"

namespace loopback_socket {

namespace {

// The lambda runs once per process on first call, and C++ makes that first run thread-safe. The
// result is cached either way, so a failed start is not retried and every later Bind gives
// kInvalid.
bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

SOCKET Native(Handle socket) { return static_cast<SOCKET>(socket); }

bool Wait(Handle socket, bool forWrite, int timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(Native(socket), &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(Native(socket), &failed);
  // Splits the milliseconds into seconds and microseconds, e.g. 2500 ms becomes {2, 500000}.
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  // Winsock ignores select's first argument. The socket is also placed in the exception set, where
  // Winsock reports a failed connect, so a failure ends the wait early and counts as true. Timeout
  // (0) and error (-1) both give false.
  return ::select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, &failed, &limit) > 0;
}

// recv and send take an int length. Larger sizes are cut to INT_MAX, so the caller sees a partial
// count and must loop.
int Clamp(size_t size) { return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size); }

}  // namespace

namespace {

// With port 0 the system picks a free port. `bound` receives the port actually bound, read back
// with getsockname, and is left untouched on failure.
Handle Bind(uint16_t port, bool listens, uint16_t& bound) {
  if (!StartWinsock()) return kInvalid;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kInvalid;
  // Started child processes must not keep our sockets open.
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  // Without exclusive use another process could bind the same port beside us.
  const BOOL yes = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  int length = sizeof address;
  // Any failing step among bind, listen (only when `listens`) and getsockname closes the socket,
  // so no half-set-up socket is returned.
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || (listens && ::listen(s, 64) != 0) ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(s);
    return kInvalid;
  }
  bound = ntohs(address.sin_port);
  return static_cast<Handle>(s);
}

}  // namespace

Handle Listen(uint16_t port, uint16_t& bound) { return Bind(port, true, bound); }
// The socket is bound but never listens, which holds the port while nothing on it accepts
// connections.
Handle BindRefusing(uint16_t& bound) { return Bind(0, false, bound); }

// The accepted socket gets the same no-inherit treatment as the listener in Bind.
Handle Accept(Handle listener) {
  const SOCKET s = ::accept(Native(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kInvalid;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  return static_cast<Handle>(s);
}

bool WaitReadable(Handle socket, int timeoutMs) { return Wait(socket, false, timeoutMs); }
bool WaitWritable(Handle socket, int timeoutMs) { return Wait(socket, true, timeoutMs); }

// recv's result passes through unchanged: the byte count, 0 once the peer has closed, or
// SOCKET_ERROR (-1).
long Receive(Handle socket, char* buffer, size_t size) { return ::recv(Native(socket), buffer, Clamp(size), 0); }

long Send(Handle socket, const char* data, size_t size) { return ::send(Native(socket), data, Clamp(size), 0); }

void Shutdown(Handle socket) { ::shutdown(Native(socket), SD_BOTH); }
void Close(Handle socket) { ::closesocket(Native(socket)); }

}  // namespace loopback_socket
