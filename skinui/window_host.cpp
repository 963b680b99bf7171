/*
 * Owns one window's control tree and lays it out over the client rectangle. It forwards
 * invalidation, cursor, native edit and drop-down requests to the native side given to Init, and
 * does nothing for them while that side is null. Input, timers, option groups, notifications and
 * the accessible tree are separate members. ReapObjects clears a dying control from each of those
 * members. Layout is lazy: SetClientSize, SetTextScale, NeedUpdate and AttachDialog only raise a
 * flag, and LayoutIfNeeded positions the tree. After the first layout of each attached tree,
 * LayoutIfNeeded sends "windowinit".
 */
#include "skinui/window_host.h"

#include "skinui/attribute_values.h"
#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/skin_resources.h"

namespace SkinUI {

CWindowHostUI::CWindowHostUI() = default;

CWindowHostUI::~CWindowHostUI() {
  // The tree goes first: its controls report back here while they die.
  root_.reset();
  // Options that were never part of the tree must forget this host.
  while (CControlUI* option = optionGroups_.TakeAny()) option->SetManager(nullptr, option->GetParent(), false);
}

void CWindowHostUI::Init(IHostWindowSide* side) {
  side_ = side;
  input_.SetSide(side);
  timers_.SetSide(side);
  notifications_.SetSide(side);
  initialised_ = true;
}

bool CWindowHostUI::AttachDialog(std::unique_ptr<CControlUI> root) {
  // The previous tree is released and the input state cleared even when the new root is null, so a
  // false return leaves the host with no tree at all.
  root_.reset();
  input_.Reset();
  if (!root) return false;
  root_ = std::move(root);
  // The root has no parent control.
  root_->SetManager(this, nullptr, true);
  layoutNeeded_ = true;
  firstLayout_ = true;
  // With a client size still 0×0 this rectangle is empty and Invalidate returns without doing
  // anything.
  Invalidate(SkinRect{0, 0, clientSize_.cx, clientSize_.cy});
  return true;
}

CControlUI* CWindowHostUI::FindControl(const std::wstring& name) const {
  if (!root_ || name.empty()) return nullptr;
  // The point is ignored under UIFIND_ALL. An empty name returns null up front, so unnamed
  // controls are never matched.
  return root_->FindControl([&name](CControlUI* c) { return c->GetName() == name; }, SkinPoint{}, UIFIND_ALL);
}

CControlUI* CWindowHostUI::FindControl(SkinPoint point) const {
  if (!root_) return nullptr;
  // Controls whose manager is another host are skipped, even when they sit under this root.
  return root_->FindControl([this](CControlUI* c) { return c->GetManager() == this; }, point,
                            UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Each part that can hold a pointer to the control is told to drop it, so none keeps a dangling
// pointer after the control is gone.
void CWindowHostUI::ReapObjects(CControlUI* control) {
  input_.Forget(control);
  timers_.Forget(control);
  optionGroups_.Forget(control);
  notifications_.Forget(control);
  accessibility_.Forget(control);
}

void CWindowHostUI::SetClientSize(SkinSize size) {
  // An unchanged size sends no event and requests no layout.
  if (size.cx == clientSize_.cx && size.cy == clientSize_.cy) return;
  clientSize_ = size;
  // Only the focused control hears of the resize, and it hears before the layout runs.
  if (CControlUI* focus = input_.GetFocus()) {
    TEventUI event = input_.MakeEvent(UIEVENT_WINDOWSIZE, focus);
    focus->Event(event);
  }
  layoutNeeded_ = true;
}

void CWindowHostUI::LayoutIfNeeded() {
  if (!root_ || !layoutNeeded_) return;
  layoutNeeded_ = false;
  root_->SetPos(SkinRect{0, 0, clientSize_.cx, clientSize_.cy}, true);
  // Layout may ask for itself again (labels whose text moved); settle once more.
  if (layoutNeeded_) {
    layoutNeeded_ = false;
    root_->SetPos(SkinRect{0, 0, clientSize_.cx, clientSize_.cy}, true);
    layoutNeeded_ = false;
  }
  // The notification comes after the positions are set, once per attached tree, because
  // AttachDialog sets this flag again.
  if (firstLayout_) {
    firstLayout_ = false;
    SendNotify(root_.get(), L"windowinit");
  }
}

void CWindowHostUI::Invalidate(const SkinRect& rect) {
  // Empty rectangles also leave the accessible tree unmarked.
  if (rect.IsEmpty()) return;
  // Whatever changes on screen may change what a client reads.
  accessibility_.MarkChanged();
  if (side_) {
    side_->Invalidate(rect);
    side_->AccessibilityChanged();
  }
}

void CWindowHostUI::ShowFocusCues() {
  // Focus cues are never switched off again, so later calls only return.
  if (focusCues_) return;
  focusCues_ = true;
  InvalidateFocusRing(GetFocus());
}

// The ring lies 3 units outside every edge, so {10,10,50,30} becomes {7,7,53,33}.
SkinRect CWindowHostUI::FocusRingRect(const SkinRect& r) { return SkinRect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}; }

void CWindowHostUI::InvalidateFocusRing(CControlUI* control) {
  // Until the keyboard cues are shown, focus changes repaint nothing here.
  if (focusCues_ && control) Invalidate(FocusRingRect(control->GetPos()));
}

void CWindowHostUI::SetHighContrast(const Platform::HighContrastColors* colors) {
  const bool on = colors != nullptr;
  // Returns early only when the on/off state is unchanged and, if on, all three colours match. Any
  // other change repaints the whole client area.
  if (on == highContrast_ && (!on || (colors->text == highContrastColors_.text &&
                                      colors->background == highContrastColors_.background &&
                                      colors->highlight == highContrastColors_.highlight))) {
    return;
  }
  highContrast_ = on;
  // Turning high contrast off keeps the old colours stored, but HighContrast() then returns null.
  if (on) highContrastColors_ = *colors;
  Invalidate(SkinRect{0, 0, clientSize_.cx, clientSize_.cy});
}

void CWindowHostUI::SetWindowAttribute(const std::wstring& name, const std::wstring& value) {
  window_.Set(name, value);
  // Before a tree is attached the client area takes the skin's size.
  if (EqualsNoCase(name, L"size") && !root_) clientSize_ = window_.GetInitSize();
}

void CWindowHostUI::SendNotify(CControlUI* sender, const std::wstring& type, uintptr_t wParam, intptr_t lParam,
                               bool async, bool allowRepeat) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = sender;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.ptMouse = input_.LastMouse();
  msg.dwTimestamp = input_.Now();
  // The virtual window name is filled in only when routing is on and there is a sender.
  if (routeByVirtualWindow_ && sender) msg.sVirtualWnd = sender->GetVirtualWnd();
  notifications_.Send(msg, async, allowRepeat);
}

void CWindowHostUI::OnNativeTimer(unsigned nativeId, intptr_t lParam) {
  const TimerRecord* record = timers_.FindRunning(nativeId);
  // A native id with no running record is ignored.
  if (!record) return;
  // The control and id are read before the event, because the handler may change the timer records
  // that `record` points into.
  CControlUI* control = record->control;
  TEventUI event = input_.MakeEvent(UIEVENT_TIMER, control);
  event.wParam = record->id;
  event.lParam = lParam;
  control->Event(event);  // may change the timer records
}

void CWindowHostUI::SetCursorShape(CursorShape shape) {
  if (side_) side_->SetCursorShape(shape);
}

void CWindowHostUI::BeginNativeEdit(CEditUI* edit) {
  if (side_) side_->BeginNativeEdit(edit);
}

void CWindowHostUI::OpenDropDown(CComboUI* combo) {
  if (side_) side_->OpenDropDown(combo);
}

// Static: the setting is shared by every host in the process.
void CWindowHostUI::SetResourceDirectory(const std::wstring& path) { CSkinResources::SetResourceDirectory(path); }
void CWindowHostUI::SetArchiveFromMemory(const uint8_t* bytes, size_t size) {
  CSkinResources::SetArchiveFromMemory(bytes, size);
}
void CWindowHostUI::SetArchiveFile(const std::wstring& name, bool keep) { CSkinResources::SetArchiveFile(name, keep); }

}  // namespace SkinUI
