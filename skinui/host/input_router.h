// CInputRouter: one window's input state and routing — the last mouse
// position, the control under the mouse (hover), the pressed control that
// holds the capture, and the focus — turning the native side's input (in
// client coordinates) into control events. It also stamps every event and
// notification of the window with the clock and the mouse position.
// Pointers here are non-owning; the host forgets a control before it goes.
#pragma once
#include <cstdint>

#include "skinui/geometry.h"
#include "skinui/host/host_window_side.h"
#include "skinui/notify.h"

namespace SkinUI {

class CControlUI;
class CWindowHostUI;

class CInputRouter {
 public:
  explicit CInputRouter(CWindowHostUI& host) : host_(host) {}
  CInputRouter(const CInputRouter&) = delete;
  CInputRouter& operator=(const CInputRouter&) = delete;

  void SetSide(IHostWindowSide* side) { side_ = side; }
  uint32_t Now() const;
  SkinPoint LastMouse() const { return lastMouse_; }
  TEventUI MakeEvent(int type, CControlUI* sender) const;

  // A new tree: nothing has the focus, the mouse or a press.
  void Reset();
  // Drops every reference to a control that is going away.
  void Forget(CControlUI* control);

  void SetFocus(CControlUI* control, bool focusWindow);
  CControlUI* GetFocus() const { return focus_; }
  CControlUI* GetHover() const { return hover_; }
  bool IsCaptured() const { return captured_; }

  void OnMouseMove(SkinPoint point, uint16_t keyState);
  void OnMouseLeave();
  void OnLButtonDown(SkinPoint point, uint16_t keyState);
  void OnLButtonUp(SkinPoint point, uint16_t keyState);
  void OnLButtonDblClk(SkinPoint point, uint16_t keyState);
  void OnRButtonDown(SkinPoint point, uint16_t keyState);
  void OnContextMenu(SkinPoint point);
  void OnMouseWheel(SkinPoint point, int delta);
  // Key events go to the focused control.
  void OnKey(int eventType, wchar_t key, uint16_t keyState);
  void OnSetCursor();

 private:
  // A press (left button or double click) on the control under `point`.
  void Press(int eventType, SkinPoint point, uint16_t keyState);

  CWindowHostUI& host_;
  IHostWindowSide* side_ = nullptr;
  CControlUI* focus_ = nullptr;
  CControlUI* hover_ = nullptr;
  CControlUI* clicked_ = nullptr;
  SkinPoint lastMouse_;
  bool captured_ = false;
};

}  // namespace SkinUI
