// Millisecond tick counts of a monotonic clock (like the Windows tick count)
// and the local wall-clock time.
#pragma once
#include <cstdint>

namespace Platform {

uint32_t TickCount32();  // wraps after about 49.7 days
uint64_t TickCount64();

// The local time now, to the millisecond (month and day count from 1).
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime LocalTimeNow();

}  // namespace Platform
