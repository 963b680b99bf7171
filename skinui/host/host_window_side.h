// IHostWindowSide: what a window host needs from the window system (timers,
// redraw, capture, cursor, focus, native edit boxes, drop-down lists, the notification
// message, the clock). The native window implements it; without one a host
// runs headless.
#pragma once
#include <cstdint>

#include "skinui/geometry.h"

namespace SkinUI {

class CComboUI;
class CEditUI;

enum class CursorShape { kArrow, kHand, kIBeam };

// Every member has a harmless default so a test double overrides only what it watches.
class IHostWindowSide {
 public:
  virtual ~IHostWindowSide() = default;
  // False when the system refuses the timer.
  virtual bool StartTimer(unsigned /*nativeId*/, unsigned /*intervalMs*/) { return true; }
  virtual void StopTimer(unsigned /*nativeId*/) {}
  virtual void Invalidate(const SkinRect& /*rect*/) {}
  virtual void SetCapture(bool /*captured*/) {}
  virtual void SetCursorShape(CursorShape /*shape*/) {}
  virtual void FocusWindow() {}
  virtual void BeginNativeEdit(CEditUI* /*edit*/) {}
  // Shows the combo's list and returns when it has closed.
  virtual void OpenDropDown(CComboUI* /*combo*/) {}
  virtual void PostAsyncNotifyMessage() {}
  // The accessibility tree changed or holds a client's request: the window
  // arranges a turn that reports the change and carries requests out.
  virtual void AccessibilityChanged() {}
  virtual uint32_t TickCount();
};

}  // namespace SkinUI
