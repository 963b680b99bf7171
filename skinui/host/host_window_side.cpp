/*
 * Gives the clock member its default: the platform's 32-bit tick count.
 */
#include "skinui/host/host_window_side.h"

#include "platform/clock.h"

namespace SkinUI {

uint32_t IHostWindowSide::TickCount() { return Platform::TickCount32(); }

}  // namespace SkinUI
