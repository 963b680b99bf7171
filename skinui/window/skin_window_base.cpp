/*
 * Builds a skinned window's control tree from its skin file when the window is created, then
 * routes every window message through one pipeline. The pipeline runs the shadow first, then an
 * overridable handler, then the host's input and paint handling, then the default procedure.
 * Keyboard navigation (Escape and Enter, Tab, arrows, Alt shortcuts) is taken from messages before
 * dispatch in PreTranslateMessage. Painting draws the host into an off-screen canvas at the
 * window's scale and presents only the invalidated pixels. Accessibility work is batched into one
 * posted message at a time, guarded by a flag.
 */
#include "skinui/window/skin_window_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <vector>

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/window_messages.h"
#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/host/keyboard_navigation.h"
#include "skinui/window/combo_popup.h"
#include "skinui/window/round_rect_region.h"
#include "skinui/window/window_shadow.h"

namespace SkinUI {
namespace {

using namespace Platform;

SkinPoint PointOf(intptr_t lParam) { return SkinPoint{PointX(lParam), PointY(lParam)}; }
// Keeps only the low six bits of the message's key-state word for the host's mouse handlers.
uint16_t KeyStateOf(uintptr_t wParam) { return static_cast<uint16_t>(wParam & 0x3F); }
// Reads the live modifier state instead of anything carried by the message, limited to Shift,
// Control and Alt.
uint16_t KeyboardState() { return static_cast<uint16_t>(GetKeyModifiers() & (MK_SHIFT | MK_CONTROL | MK_ALT)); }

// A window without its skin would be empty and useless: the user is told,
// and the process ends as failed.
[[noreturn]] void FailSkinLoad(const char* why) {
  // The text is converted to UTF-8 for the narrow stderr stream, with the caller's reason
  // appended, before the blocking error box.
  std::fprintf(stderr, "SkinUI: %s: %s\n", WideToMultiByte(kSkinLoadFailedText, kCodePageUtf8).c_str(), why);
  ShowErrorBox(kSkinLoadFailedCaption, kSkinLoadFailedText);
  std::exit(1);
}

}  // namespace

SkinWindowBase::~SkinWindowBase() {
  // Destroy while the handlers and the host still exist.
  if (GetHWND()) DestroyNativeWindow(GetHWND());
}

// Every notification type other than "click" is ignored at this level.
void SkinWindowBase::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click") OnClick(msg);
}

// Names are compared exactly, so case matters. The system commands go through SendMessage, so
// OnSysCommand runs at once and swaps the max and restore buttons.
void SkinWindowBase::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring& name = msg.pSender->GetName();
  if (name == L"closebtn") Close(1);
  else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// Any owner makes the window a dialog.
bool SkinWindowBase::IsDialogWindow() const { return GetWindowOwner(GetHWND()) != 0; }

// Returning true here makes PreTranslateMessage consume the key. Enter returns false, so it goes
// on to the focus cues and the host.
bool SkinWindowBase::OnDefaultKey(unsigned virtualKey) {
  if (virtualKey != VK_ESCAPE) return false;
  Close(1);
  return true;
}

// Returning true means the message is consumed and not dispatched. Messages for any other window
// handle pass through untouched.
bool SkinWindowBase::PreTranslateMessage(const Message& message) {
  if (message.window != GetHWND()) return false;
  if (message.message == WM_SYSKEYDOWN) {
    if (CControlUI* focus = host_.GetFocus()) {
      TEventUI event;
      event.Type = UIEVENT_SYSKEY;
      event.pSender = focus;
      event.dwTimestamp = TickCount32();
      event.chKey = static_cast<wchar_t>(message.wParam);
      event.wKeyState = KeyboardState();
      // The focused control sees Alt-key presses as a sys-key event, but returning false below
      // lets the message continue to normal dispatch.
      focus->Event(event);
    }
    return false;
  }
  // WM_SYSCHAR is consumed only when some control owns that shortcut.
  if (message.message == WM_SYSCHAR) return ActivateShortcut(static_cast<wchar_t>(message.wParam));
  if (message.message != WM_KEYDOWN) return false;
  const auto key = static_cast<unsigned>(message.wParam);
  // A handled Escape or Enter stops here, before the focus ring is shown and before the host sees
  // the key.
  if ((key == VK_ESCAPE || key == VK_RETURN) && OnDefaultKey(key)) return true;
  // The keys that work the window without a mouse bring up the focus ring.
  if (key == VK_TAB || key == VK_SPACE || key == VK_RETURN || (key >= VK_LEFT && key <= VK_DOWN)) host_.ShowFocusCues();
  if (key == VK_TAB) {
    // Shift reverses the direction. Tab is consumed even when there is no stop to move to.
    MoveFocus((GetKeyModifiers() & MK_SHIFT) == 0);
    return true;
  }
  // This relies on Left, Up, Right and Down being one contiguous range. Right and Down move
  // forward, Left and Up move back. The key is consumed only when the group move succeeds;
  // otherwise it reaches the host.
  if (key >= VK_LEFT && key <= VK_DOWN) return MoveWithinOptionGroup(host_, key == VK_RIGHT || key == VK_DOWN);
  return false;
}

bool SkinWindowBase::ActivateShortcut(wchar_t character) {
  CControlUI* root = host_.GetRoot();
  if (!root) return false;
  // Both sides are upper-cased, so Alt+s finds a control whose shortcut is 'S'.
  const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(character)));
  CControlUI* target = nullptr;
  root->ForEach([&](CControlUI* control, int) {
    // Only the first match in ForEach order is kept, so a duplicate shortcut later in the tree is
    // never reached.
    if (!target && control->IsVisible() && control->GetShortcut() != 0 &&
        std::towupper(static_cast<wint_t>(control->GetShortcut())) == static_cast<wint_t>(key)) {
      target = control;
    }
  });
  if (!target) return false;
  target->SetFocus();
  target->Activate();
  return true;
}

bool SkinWindowBase::MoveFocus(bool forward) { return MoveFocusToNextStop(host_, forward); }

// The order matters: the host must be initialised and scaled before the builder uses it, and the
// resources must be prepared before the skin file is read. The root must be attached before
// notifications and accessibility refer to it.
intptr_t SkinWindowBase::OnCreate(bool& handled) {
  handled = true;
  host_.Init(this);
  host_.SetTextScale(WindowScale());
  AddPreTranslator(GetHWND(), this);
  if (!CSkinResources::PrepareForWindow(ResourceKind(), SkinFolder(), ArchiveFileName(), ResourceName()))
    FailSkinLoad("the skin archive cannot be opened");
  CSkinBuilder builder;
  // Only a markup resource is built with the "xml" type; the other kinds pass an empty type.
  const std::wstring type = ResourceKind() == SkinResourceKind::kMarkupResource ? L"xml" : L"";
  std::unique_ptr<CControlUI> root = builder.Create(SkinFile(), type, this, &host_);
  if (!root) FailSkinLoad("the skin file cannot be built");
  host_.AttachDialog(std::move(root));
  host_.AddNotifier(this);
  CAccessibleTree& tree = host_.Accessibility();
  tree.SetWindow(IsDialogWindow(), AccessibleTitle());
  tree.SetOwner(this);
  SetAccessibleSource(GetHWND(), &tree);
  // Derived setup runs with the tree attached but before the window is sized.
  OnWindowReady();
  const SkinSize minimum = host_.GetMinInfo();
  // Either positive dimension sets a minimum. For example, mininfo 400,0 gives a minimum width of
  // 400 and a minimum height of 0.
  if (minimum.cx > 0 || minimum.cy > 0) SetMinimumClientSize(GetHWND(), minimum.cx, minimum.cy);
  const SkinSize size = host_.GetInitSize();
  // The initial size is applied only when both dimensions are positive.
  if (size.cx > 0 && size.cy > 0) SetClientSize(GetHWND(), size.cx, size.cy);
  return 0;
}

intptr_t SkinWindowBase::OnClose(uintptr_t, bool& handled) {
  handled = false;
  return 0;
}

intptr_t SkinWindowBase::OnDestroy(bool& handled) {
  handled = false;
  // The tree is unhooked from the handle while the handle is still valid.
  SetAccessibleSource(GetHWND(), nullptr);
  return 0;
}

intptr_t SkinWindowBase::OnSize(uintptr_t wParam, intptr_t lParam, bool& handled) {
  handled = false;
  // A minimise leaves the host's layout size and the window shape as they were.
  if (wParam == SIZE_MINIMIZED) return 0;
  host_.SetClientSize(SkinSize{PointX(lParam), PointY(lParam)});
  ApplyRoundCorners();
  return 0;
}

void SkinWindowBase::ApplyRoundCorners() {
  const SkinSize corner = host_.GetRoundCorner();
  // A maximised window is not reshaped, and neither is a skin without a positive corner in both
  // axes.
  if (corner.cx <= 0 || corner.cy <= 0 || IsMaximized(GetHWND())) return;
  int width = 0, height = 0;
  GetClientPixelSize(GetHWND(), width, height);
  const double scale = WindowScale();
  // Corner sizes are in skin units and are rounded to pixels. At scale 1.5, a 6x6 corner becomes
  // 9x9.
  const std::vector<RowSpan> rows = RoundRectRows(width, height, static_cast<int>(std::lround(corner.cx * scale)),
                                                  static_cast<int>(std::lround(corner.cy * scale)));
  std::vector<ShapeSpan> spans;
  spans.reserve(rows.size());
  // One span per client row, with y as the row index.
  for (size_t y = 0; y < rows.size(); ++y) spans.push_back(ShapeSpan{static_cast<int>(y), rows[y].left, rows[y].right});
  SetWindowShape(GetHWND(), spans);
}

// Marking the message handled means the default hit test never runs. Sizing borders are checked
// only when the window is not maximised, and corners win over edges.
intptr_t SkinWindowBase::OnNcHitTest(intptr_t lParam, bool& handled) {
  handled = true;
  const SkinPoint point = PointOf(lParam);
  const SkinSize client = host_.GetClientSize();
  if (!IsMaximized(GetHWND())) {
    const SkinRect& box = host_.GetSizeBox();
    const bool left = point.x < box.left, right = point.x >= client.cx - box.right;
    const bool top = point.y < box.top, bottom = point.y >= client.cy - box.bottom;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  // The caption's left and right are insets from the client edges, but its top and bottom are
  // measured from the top. For example, caption 0,0,0,30 makes y from 0 to 29 the band.
  const SkinRect& caption = host_.GetCaptionRect();
  if (point.x < caption.left || point.x >= client.cx - caption.right || point.y < caption.top ||
      point.y >= caption.bottom) {
    return HTCLIENT;
  }
  CControlUI* control = host_.FindControl(point);
  // A point in the band with no control under it counts as client area, not caption.
  if (!control) return HTCLIENT;
  const std::wstring cls = control->GetClass();
  // Buttons, options and text stay clickable inside the band; any other control there drags the
  // window.
  if (cls == L"Button" || cls == L"Option" || cls == L"Text") return HTCLIENT;
  return HTCAPTION;
}

intptr_t SkinWindowBase::OnSysCommand(uintptr_t wParam, bool& handled) {
  handled = true;
  if (wParam == SC_CLOSE) {
    // Posting the close sends it through HandleMessage and OnClose later, instead of the default
    // close.
    PostMessage(WM_CLOSE, 0, 0);
    return 0;
  }
  const bool wasMaximized = IsMaximized(GetHWND());
  DefWindowProc(GetHWND(), WM_SYSCOMMAND, wParam, 0);
  const bool maximized = IsMaximized(GetHWND());
  // The two buttons are swapped only when the command actually changed the maximised state.
  if (maximized != wasMaximized) {
    if (CControlUI* max = host_.FindControl(L"maxbtn")) max->SetVisible(!maximized);
    if (CControlUI* restore = host_.FindControl(L"restorebtn")) restore->SetVisible(maximized);
  }
  return 0;
}

// These defaults leave input to the host. An override that sets handled to true hides the message
// from the host as well.
intptr_t SkinWindowBase::OnKeyDown(uintptr_t, bool& handled) {
  handled = false;
  return 0;
}
intptr_t SkinWindowBase::OnChar(uintptr_t, bool& handled) {
  handled = false;
  return 0;
}
intptr_t SkinWindowBase::OnLButtonDown(intptr_t, bool& handled) {
  handled = false;
  return 0;
}
intptr_t SkinWindowBase::OnLButtonUp(intptr_t, bool& handled) {
  handled = false;
  return 0;
}
intptr_t SkinWindowBase::OnMouseMove(intptr_t, bool& handled) {
  handled = false;
  return 0;
}
intptr_t SkinWindowBase::HandleOtherMessage(unsigned, uintptr_t, intptr_t, bool& handled) {
  handled = false;
  return 0;
}

intptr_t SkinWindowBase::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  // A shadow follows its owner: it sees the message first, as a hook would.
  CWindowShadow::OnOwnerMessage(GetHWND(), message, wParam, lParam);
  bool handled = false;
  intptr_t result = 0;
  switch (message) {
    case WM_CREATE: result = OnCreate(handled); break;
    case WM_CLOSE: result = OnClose(wParam, handled); break;
    case WM_DESTROY: result = OnDestroy(handled); break;
    case WM_SIZE: result = OnSize(wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(wParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(wParam, handled); break;
    case WM_CHAR: result = OnChar(wParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(lParam, handled); break;
    default: result = HandleOtherMessage(message, wParam, lParam, handled); break;
  }
  // Precedence: a handled result first, then the host, then the default procedure, which sees only
  // what neither claimed.
  if (handled) return result;
  if (HostHandleMessage(message, wParam, lParam)) return 0;
  return DefWindowProc(GetHWND(), message, wParam, lParam);
}

bool SkinWindowBase::HostHandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_PAINT:
      PaintNow();
      return true;
    case WM_ERASEBKGND:
      // Claimed without drawing; painting covers the dirty area itself.
      return true;
    case WM_TIMER:
      host_.OnNativeTimer(static_cast<unsigned>(wParam), lParam);
      return true;
    case WM_MOUSEMOVE:
      host_.OnMouseMove(PointOf(lParam), KeyStateOf(wParam));
      host_.OnSetCursor();
      return true;
    case WM_MOUSELEAVE:
      host_.OnMouseLeave();
      return true;
    case WM_LBUTTONDOWN:
      host_.OnLButtonDown(PointOf(lParam), KeyStateOf(wParam));
      return true;
    case WM_LBUTTONUP:
      host_.OnLButtonUp(PointOf(lParam), KeyStateOf(wParam));
      return true;
    case WM_LBUTTONDBLCLK:
      host_.OnLButtonDblClk(PointOf(lParam), KeyStateOf(wParam));
      return true;
    case WM_RBUTTONDOWN:
      host_.OnRButtonDown(PointOf(lParam), KeyStateOf(wParam));
      return true;
    case WM_RBUTTONUP:
      host_.OnContextMenu(PointOf(lParam));
      return true;
    case WM_MOUSEWHEEL:
      // The delta is the signed high word. For example, wParam 0xFF880000 gives 0xFF88, which is
      // -120.
      host_.OnMouseWheel(PointOf(lParam), static_cast<int16_t>((wParam >> 16) & 0xFFFF));
      return true;
    case WM_KEYDOWN:
      host_.OnKeyDown(static_cast<wchar_t>(wParam), KeyboardState());
      return true;
    case WM_KEYUP:
      host_.OnKeyUp(static_cast<wchar_t>(wParam), KeyboardState());
      return true;
    case WM_CHAR:
      host_.OnChar(static_cast<wchar_t>(wParam), KeyboardState());
      return true;
    case WM_ASYNC_NOTIFY:
      host_.DispatchAsyncNotifications();
      return true;
    case WM_ACCESSIBILITY_TURN:
      // The flag is cleared before running the requests, so requests raised during the run can
      // post a new turn.
      accessibilityTurnPosted_ = false;
      host_.Accessibility().RunRequests();
      if (AccessibilityClientsPresent()) host_.Accessibility().Refresh();
      return true;
    default:
      return false;
  }
}

void SkinWindowBase::PaintNow() {
  // The dirty area is taken before any early return, so it is consumed even when nothing is drawn.
  const PixelRect dirty = TakeDirtyRect(GetHWND());
  host_.SetTextScale(WindowScale());  // a monitor with another scale
  HighContrastColors colors;
  host_.SetHighContrast(GetHighContrastColors(colors) ? &colors : nullptr);
  // Scale, contrast and layout are refreshed even when nothing is dirty.
  host_.LayoutIfNeeded();
  if (dirty.IsEmpty() || !GetHWND()) return;
  int width = 0, height = 0;
  GetClientPixelSize(GetHWND(), width, height);
  if (canvas_.Width() != width || canvas_.Height() != height) canvas_.Resize(width, height);
  const double scale = WindowScale();
  // Floor and ceil widen the area to whole skin units. At scale 1.5, pixels 0,0 to 101,50 become
  // 0,0 to 68,34.
  const SkinRect area{static_cast<int>(std::floor(dirty.left / scale)), static_cast<int>(std::floor(dirty.top / scale)),
                      static_cast<int>(std::ceil(dirty.right / scale)),
                      static_cast<int>(std::ceil(dirty.bottom / scale))};
  lastPaintArea_ = area;
  host_.Paint(canvas_, area, scale);
  // The whole canvas buffer is handed over, but only the dirty rectangle is presented.
  PresentPixels(GetHWND(), canvas_.Pixels(), width, height, dirty);
}

void SkinWindowBase::AfterDestroy() {
  host_.RemoveNotifier(this);
  RemovePreTranslator(this);
  if (CControlUI* root = host_.GetRoot()) {
    // Each control's objects are handed back to the host.
    root->ForEach([this](CControlUI* control, int) { host_.ReapObjects(control); });
  }
}

bool SkinWindowBase::StartTimer(unsigned nativeId, unsigned intervalMs) {
  return SetTimer(GetHWND(), nativeId, intervalMs);
}
void SkinWindowBase::StopTimer(unsigned nativeId) { KillTimer(GetHWND(), nativeId); }
void SkinWindowBase::Invalidate(const SkinRect& rect) {
  InvalidateWindow(GetHWND(), rect.left, rect.top, rect.right, rect.bottom);
}
void SkinWindowBase::SetCapture(bool captured) { SetMouseCapture(GetHWND(), captured); }
void SkinWindowBase::SetCursorShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::kHand: Platform::SetCursorShape(CursorKind::kHand); break;
    case CursorShape::kIBeam: Platform::SetCursorShape(CursorKind::kIBeam); break;
    default: Platform::SetCursorShape(CursorKind::kArrow); break;
  }
}
void SkinWindowBase::FocusWindow() { Platform::FocusWindow(GetHWND()); }
void SkinWindowBase::BeginNativeEdit(CEditUI* edit) {
  const double scale = WindowScale();
  const SkinRect box = edit->NativeBoxRect();
  // Unlike the corner and shadow sizes, the edit box is scaled by truncation toward zero, not by
  // rounding.
  StartTextInput(GetHWND(), PixelRect{static_cast<int>(box.left * scale), static_cast<int>(box.top * scale),
                                      static_cast<int>(box.right * scale), static_cast<int>(box.bottom * scale)});
}
void SkinWindowBase::OpenDropDown(CComboUI* combo) { ShowComboPopup(*combo, GetHWND()); }
void SkinWindowBase::PostAsyncNotifyMessage() { PostMessage(WM_ASYNC_NOTIFY, 0, 0); }
void SkinWindowBase::OnAccessibleEvent(const AccessibleEvent& event) { RaiseAccessibleEvent(GetHWND(), event); }
void SkinWindowBase::WakeForRequests() { RequestAccessibilityTurn(); }
void SkinWindowBase::AccessibilityChanged() {
  // Changes wake the window only while accessibility clients are present, whereas WakeForRequests
  // posts a turn regardless.
  if (AccessibilityClientsPresent()) RequestAccessibilityTurn();
}
void SkinWindowBase::RequestAccessibilityTurn() {
  if (accessibilityTurnPosted_) return;
  // At most one turn is outstanding. If the post fails, the flag stays false so a later request
  // tries again.
  accessibilityTurnPosted_ = PostMessage(WM_ACCESSIBILITY_TURN, 0, 0);
}

}  // namespace SkinUI
