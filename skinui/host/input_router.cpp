/*
 * Turns one window's native mouse and keyboard input into control events while tracking the
 * hovered control, the pressed control that holds the capture, and the focused control. While the
 * capture is held, mouse moves go to the pressed control. Otherwise they go to the control under
 * the point, with leave and enter events when that control changes. A press focuses its target
 * before the press event is sent, and keys go to the focused control. MakeEvent stamps every event
 * with the clock and the last mouse position.
 */
#include "skinui/host/input_router.h"

#include "platform/clock.h"
#include "skinui/controls/control.h"
#include "skinui/window_host.h"

namespace SkinUI {

// The window side's clock is used when one is set, so a test double can fix the timestamps.
uint32_t CInputRouter::Now() const { return side_ ? side_->TickCount() : Platform::TickCount32(); }

TEventUI CInputRouter::MakeEvent(int type, CControlUI* sender) const {
  TEventUI event;
  event.Type = type;
  event.pSender = sender;
  event.dwTimestamp = Now();
  event.ptMouse = lastMouse_;
  return event;
}

// Leaves captured_ and the native capture as they are.
void CInputRouter::Reset() { focus_ = hover_ = clicked_ = nullptr; }

void CInputRouter::Forget(CControlUI* control) {
  if (focus_ == control) focus_ = nullptr;
  if (hover_ == control) hover_ = nullptr;
  // The capture is released only when the forgotten control is the pressed one.
  if (clicked_ == control) {
    clicked_ = nullptr;
    if (captured_ && side_) side_->SetCapture(false);
    captured_ = false;
  }
}

void CInputRouter::SetFocus(CControlUI* control, bool focusWindow) {
  // The window is focused even when `control` already has the focus, but never in no-activate
  // mode.
  if (focusWindow && !host_.IsNoActivate() && side_) side_->FocusWindow();
  if (control == focus_) return;
  host_.InvalidateFocusRing(focus_);
  if (focus_) {
    CControlUI* old = focus_;
    // The focus is cleared before the kill-focus event is sent. Handlers therefore see no focus,
    // and a nested SetFocus will not send kill-focus to the old control again.
    focus_ = nullptr;
    TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, old);
    old->Event(event);
    host_.SendNotify(old, L"killfocus");
  }
  // Only a visible, enabled control of this host can take the focus. A null or unfit control
  // leaves the window with no focus.
  if (control && control->GetManager() == &host_ && control->IsVisible() && control->IsEnabled()) {
    focus_ = control;
    TEventUI event = MakeEvent(UIEVENT_SETFOCUS, control);
    control->Event(event);
    host_.SendNotify(control, L"setfocus");
    host_.InvalidateFocusRing(focus_);
  }
}

void CInputRouter::OnMouseMove(SkinPoint point, uint16_t keyState) {
  lastMouse_ = point;
  // While the capture is held, hover is not updated, so no enter or leave events are sent until
  // release.
  if (captured_ && clicked_) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEMOVE, clicked_);
    event.wKeyState = keyState;
    clicked_->Event(event);
    return;
  }
  CControlUI* now = host_.FindControl(point);
  if (now != hover_) {
    if (hover_) {
      CControlUI* old = hover_;
      // Cleared before the leave event for the same reason as the focus above.
      hover_ = nullptr;
      TEventUI leave = MakeEvent(UIEVENT_MOUSELEAVE, old);
      old->Event(leave);
    }
    hover_ = now;
    if (hover_) {
      TEventUI enter = MakeEvent(UIEVENT_MOUSEENTER, hover_);
      hover_->Event(enter);
    }
  }
  // A press that is still recorded takes the move ahead of the hovered control.
  CControlUI* target = clicked_ ? clicked_ : hover_;
  if (target) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEMOVE, target);
    event.wKeyState = keyState;
    target->Event(event);
  }
}

void CInputRouter::OnMouseLeave() {
  if (!hover_) return;
  CControlUI* old = hover_;
  hover_ = nullptr;
  TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, old);
  old->Event(event);
}

void CInputRouter::OnLButtonDown(SkinPoint point, uint16_t keyState) {
  lastMouse_ = point;
  // A left press focuses the native window unless the host is no-activate; a double click does
  // not.
  if (!host_.IsNoActivate() && side_) side_->FocusWindow();
  Press(UIEVENT_BUTTONDOWN, point, keyState);
}

void CInputRouter::OnLButtonDblClk(SkinPoint point, uint16_t keyState) {
  lastMouse_ = point;
  Press(UIEVENT_DBLCLICK, point, keyState);
}

void CInputRouter::Press(int eventType, SkinPoint point, uint16_t keyState) {
  CControlUI* control = host_.FindControl(point);
  if (!control) return;
  SetFocus(control, false);
  if (control->GetManager() != &host_) return;  // focusing may have rebuilt the tree
  // The capture is held both here and natively until the button comes up or the pressed control is
  // forgotten.
  clicked_ = control;
  captured_ = true;
  if (side_) side_->SetCapture(true);
  TEventUI event = MakeEvent(eventType, control);
  event.wKeyState = keyState;
  control->Event(event);
}

void CInputRouter::OnLButtonUp(SkinPoint point, uint16_t keyState) {
  lastMouse_ = point;
  // The capture is released even when the pressed control has already been forgotten.
  if (captured_) {
    captured_ = false;
    if (side_) side_->SetCapture(false);
  }
  if (!clicked_) return;
  CControlUI* control = clicked_;
  // Cleared before the event so that its handler sees no pressed control.
  clicked_ = nullptr;
  TEventUI event = MakeEvent(UIEVENT_BUTTONUP, control);
  event.wKeyState = keyState;
  control->Event(event);
}

void CInputRouter::OnRButtonDown(SkinPoint point, uint16_t keyState) {
  lastMouse_ = point;
  CControlUI* control = host_.FindControl(point);
  if (!control) return;
  SetFocus(control, false);
  // A right press focuses its target but takes no capture and records no press.
  if (control->GetManager() != &host_) return;
  TEventUI event = MakeEvent(UIEVENT_RBUTTONDOWN, control);
  event.wKeyState = keyState;
  control->Event(event);
}

void CInputRouter::OnContextMenu(SkinPoint point) {
  CControlUI* control = host_.FindControl(point);
  if (!control) return;
  TEventUI event = MakeEvent(UIEVENT_CONTEXTMENU, control);
  // Uses the given point and leaves lastMouse_ unchanged.
  event.ptMouse = point;
  control->Event(event);
}

void CInputRouter::OnMouseWheel(SkinPoint point, int delta) {
  lastMouse_ = point;
  CControlUI* control = host_.FindControl(point);
  if (!control) return;
  TEventUI event = MakeEvent(UIEVENT_SCROLLWHEEL, control);
  // The delta is sign-extended through intptr_t, so a handler that casts back gets negative values
  // such as -120 intact.
  event.wParam = static_cast<uintptr_t>(static_cast<intptr_t>(delta));
  control->Event(event);
}

void CInputRouter::OnKey(int eventType, wchar_t key, uint16_t keyState) {
  // Keys are dropped while nothing has the focus.
  if (!focus_) return;
  TEventUI event = MakeEvent(eventType, focus_);
  event.chKey = key;
  event.wKeyState = keyState;
  focus_->Event(event);
}

void CInputRouter::OnSetCursor() {
  // Uses the position recorded by the last mouse message; with no control there, the cursor
  // becomes the arrow.
  CControlUI* control = host_.FindControl(lastMouse_);
  if (!control) {
    host_.SetCursorShape(CursorShape::kArrow);
    return;
  }
  TEventUI event = MakeEvent(UIEVENT_SETCURSOR, control);
  control->Event(event);
}

}  // namespace SkinUI
