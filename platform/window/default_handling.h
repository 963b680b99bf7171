// The default handling both window backends share, for the messages the
// installer's windows leave to it: close, paint, hit test, and the system
// commands of the caption buttons.
#pragma once
#include <cstdint>

#include "platform/window_system.h"

namespace Platform {

// True when `message` was handled here (its answer in `result`); otherwise
// the backend's own default follows.
bool HandleCommonDefault(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t& result);

}  // namespace Platform
