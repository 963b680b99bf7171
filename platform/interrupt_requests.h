// Interrupt requests from outside the process (POSIX: SIGINT and SIGTERM;
// Windows: console Ctrl+C / close events) turned into a flag that a
// long-running loop polls, so it can end through its normal destruction
// path instead of dying mid-write. Limits: process-wide; once caught, the
// requests no longer end the process by themselves.
#pragma once

namespace Platform {

// From now on an interrupt request only sets the flag. Idempotent.
void CatchInterruptRequests();
// True once an interrupt request has arrived after CatchInterruptRequests().
bool InterruptRequested();

}  // namespace Platform
