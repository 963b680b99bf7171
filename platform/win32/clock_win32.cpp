// Monotonic ticks on Windows: the system's millisecond tick counts; local
// time from the system clock.
#include <windows.h>

#include "platform/clock.h"

namespace Platform {

uint32_t TickCount32() { return ::GetTickCount(); }
uint64_t TickCount64() { return ::GetTickCount64(); }

LocalTime LocalTimeNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace Platform
