/*
 * Reads the monotonic clock in milliseconds, and local wall-clock time split into calendar fields.
 */
#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

namespace Platform {

uint64_t TickCount64() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Keeps the low 32 bits, so it wraps about every 49.7 days.
uint32_t TickCount32() { return static_cast<uint32_t>(TickCount64()); }

LocalTime LocalTimeNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  const time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min,         local.tm_sec,     static_cast<int>(tv.tv_usec / 1000)};
}

}  // namespace Platform
