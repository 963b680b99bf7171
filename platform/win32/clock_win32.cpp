// Monotonic ticks on Windows: the system's millisecond tick counts.
#include <windows.h>

#include "platform/clock.h"

namespace Platform {

uint32_t TickCount32() { return ::GetTickCount(); }
uint64_t TickCount64() { return ::GetTickCount64(); }

}  // namespace Platform
