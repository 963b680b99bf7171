/*
 * Turns SIGINT and SIGTERM into one flag: CatchInterruptRequests installs the handler, and
 * InterruptRequested then reports whether either signal has arrived since.
 */
#include "platform/interrupt_requests.h"

#include <signal.h>

#include <atomic>

namespace Platform {
namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnInterrupt(int) { requested.store(true); }

}  // namespace

void CatchInterruptRequests() {
  struct sigaction action = {};
  action.sa_handler = &OnInterrupt;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes interrupted system calls instead of failing them with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() { return requested.load(); }

}  // namespace Platform
