// PumpMessagesBriefly: lets the window thread's messages run for about
// 100 ms (for example while a prompt waits on something), ending early
// when the window goes away or the quit message arrives.
#pragma once
#include "platform/window_system.h"

namespace Utils {

// False when `window` (if given) no longer exists or WM_QUIT came (it is
// posted again so the outer loop ends too); true once more than 100 ms have
// passed, checked after each handled message.
bool PumpMessagesBriefly(Platform::WindowHandle window);

}  // namespace Utils
