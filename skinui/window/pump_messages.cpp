/*
 * Dispatches messages one at a time through the shared pre-translation, blocking in GetMessage,
 * until the time passes, the window is gone or WM_QUIT arrives.
 */
#include "skinui/window/pump_messages.h"

#include "platform/clock.h"
#include "skinui/window/native_window.h"

namespace Utils {

bool PumpMessagesBriefly(Platform::WindowHandle window) {
  const uint32_t start = Platform::TickCount32();
  for (;;) {
    if (window && !Platform::IsWindow(window)) return false;
    Platform::Message message;
    if (!Platform::GetMessage(message)) {
      Platform::PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    SkinUI::TranslateAndDispatch(message);
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps.
    if (Platform::TickCount32() - start > 100) return true;
  }
}

}  // namespace Utils
