/*
 * Answers close, paint, hit test and caption-button system commands for both backends, returning
 * true when handled so the backend's own default is skipped.
 */
#include "platform/window/default_handling.h"

#include "platform/window_messages.h"

namespace Platform {

bool HandleCommonDefault(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t& result) {
  // Zeroed first, so every handled message except the hit test answers 0.
  result = 0;
  switch (message) {
    case WM_CLOSE:
      DestroyNativeWindow(window);
      return true;
    case WM_PAINT:
      // Clears the dirty area without presenting anything.
      TakeDirtyRect(window);
      return true;
    case WM_NCHITTEST:
      result = HTCLIENT;
      return true;
    case WM_SYSCOMMAND:
      // Posted rather than destroyed here, so the window's procedure still gets WM_CLOSE from the
      // queue.
      if (wParam == SC_CLOSE) PostMessage(window, WM_CLOSE);
      else if (wParam == SC_MINIMIZE) MinimizeWindow(window);
      else if (wParam == SC_MAXIMIZE) MaximizeWindow(window);
      else if (wParam == SC_RESTORE) RestoreWindow(window);
      else return false;  // moving, sizing, the menu: the backend's own
      return true;
    default:
      return false;
  }
}

}  // namespace Platform
