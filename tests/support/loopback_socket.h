// The few socket calls the loopback test servers need, one implementation per
// system (posix/, win32/). Every wait is bounded so a server thread can look
// at its stop flag between waits; nothing here blocks without a limit except
// Send on a socket reported writable.
#pragma once
#include <cstddef>
#include <cstdint>

namespace loopback_socket {

using Handle = intptr_t;
constexpr Handle kInvalid = -1;

// A listening TCP socket on 127.0.0.1:`port` (0: a free port); `bound` gets
// the port. kInvalid when it cannot be made.
Handle Listen(uint16_t port, uint16_t& bound);
// A socket bound to a free 127.0.0.1 port that never listens: connections
// to `bound` are refused at once, and no other program takes the port.
Handle BindRefusing(uint16_t& bound);
// An accepted connection, or kInvalid.
Handle Accept(Handle listener);
// Waits at most `timeoutMs` until `socket` can be read (or accepted from) /
// written; true when it can (or has failed, so the next call reports it).
bool WaitReadable(Handle socket, int timeoutMs);
bool WaitWritable(Handle socket, int timeoutMs);
// Bytes received / sent; 0 at the end of the stream, negative on failure.
long Receive(Handle socket, char* buffer, size_t size);
long Send(Handle socket, const char* data, size_t size);
// Ends both directions, so the peer sees the end of the stream.
void Shutdown(Handle socket);
void Close(Handle socket);

}  // namespace loopback_socket
