// Accessibility on Win32: each window with an accessible source answers
// WM_GETOBJECT with one IAccessible (made at the first request, then kept
// in the window's record), its owner's events become WinEvents, and dialogs
// announce their start and end. The UI thread joins an apartment at the
// first request, so clients in other processes can call the object through
// the window's message loop.
#include "platform/win32/window/win32_window_state.h"

#include <optional>

#include "platform/accessibility.h"
#include "platform/win32/com_scope.h"
#include "platform/win32/window/accessibility_bridge_win32.h"
#include "platform/win32/window/accessible_window_object_win32.h"

namespace Platform {

using namespace Win32Backend;

namespace {

bool clientAsked = false;
std::optional<ComScope>& Apartment() {
  static std::optional<ComScope> apartment;
  return apartment;
}

// The record of one of our windows, also while it is being destroyed.
WindowRecord* AnyRecord(HWND hwnd) {
  auto it = S().windows.find(hwnd);
  return it == S().windows.end() ? nullptr : &it->second;
}

// Dialogs start only while clients may be listening: the role comes from
// the source, and asking it (which may build its tree) while nobody reads
// would change what the window does as it opens.
void AnnounceDialog(HWND hwnd, WindowRecord& record, bool shown) {
  if (shown == record.dialogStarted || !record.accessibleSource) return;
  if (shown) {
    if (!AccessibilityClientsPresent()) return;
    const AccessibleNode* window = record.accessibleSource->Node(0);
    if (!window || window->role != AccessibleRole::kDialog) return;
  }
  record.dialogStarted = shown;
  NotifyWinEvent(shown ? EVENT_SYSTEM_DIALOGSTART : EVENT_SYSTEM_DIALOGEND, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

// Ends the source's part: its dialog (if started) and its object.
void Detach(HWND hwnd, WindowRecord& record) {
  AnnounceDialog(hwnd, record, false);
  record.accessibleObject.reset();
  record.accessibleSource = nullptr;
}

DWORD SystemEvent(AccessibleEventKind kind) {
  switch (kind) {
    case AccessibleEventKind::kFocus: return EVENT_OBJECT_FOCUS;
    case AccessibleEventKind::kNameChange: return EVENT_OBJECT_NAMECHANGE;
    case AccessibleEventKind::kDescriptionChange: return EVENT_OBJECT_DESCRIPTIONCHANGE;
    case AccessibleEventKind::kStateChange: return EVENT_OBJECT_STATECHANGE;
    case AccessibleEventKind::kValueChange: return EVENT_OBJECT_VALUECHANGE;
    case AccessibleEventKind::kBoundsChange: return EVENT_OBJECT_LOCATIONCHANGE;
    case AccessibleEventKind::kShow: return EVENT_OBJECT_SHOW;
    case AccessibleEventKind::kHide: return EVENT_OBJECT_HIDE;
  }
  return 0;
}

}  // namespace

namespace Win32Backend {

void DisconnectAccessibleObject::operator()(AccessibleWindowObject* object) const {
  object->Disconnect();
  object->Release();
}

bool AnswerAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The object id is a 32-bit value whatever the width of lParam.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return false;
  clientAsked = true;
  WindowRecord* record = Find(ToHandle(hwnd));
  if (!record || !record->accessibleSource) return false;
  if (!Apartment()) Apartment().emplace();
  if (!record->accessibleObject) record->accessibleObject.reset(new AccessibleWindowObject(hwnd, record->accessibleSource));
  result = LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(record->accessibleObject.get()));
  return true;
}

void NoteWindowShown(HWND hwnd, bool shown) {
  if (WindowRecord* record = AnyRecord(hwnd)) AnnounceDialog(hwnd, *record, shown);
}

void ForgetAccessibleWindow(HWND hwnd) {
  if (WindowRecord* record = AnyRecord(hwnd)) Detach(hwnd, *record);
}

void ShutdownAccessibilityBridge() {
  // The windows (and with them their objects) are gone: clients still
  // holding a proxy in other processes see it disconnected.
  Apartment().reset();
}

}  // namespace Win32Backend

void SetAccessibleSource(WindowHandle window, IAccessibleSource* source) {
  const HWND hwnd = ToHwnd(window);
  WindowRecord* record = source ? Find(window) : AnyRecord(hwnd);
  if (!record || record->accessibleSource == source) return;
  Detach(hwnd, *record);  // a new source gets a new object
  record->accessibleSource = source;
  if (source && ::IsWindowVisible(hwnd)) AnnounceDialog(hwnd, *record, true);
}

void RaiseAccessibleEvent(WindowHandle window, const AccessibleEvent& event) {
  const WindowRecord* record = Find(window);
  const DWORD systemEvent = SystemEvent(event.kind);
  if (!record || !record->accessibleSource || systemEvent == 0) return;
  NotifyWinEvent(systemEvent, ToHwnd(window), OBJID_CLIENT, event.id == 0 ? CHILDID_SELF : event.id);
}

bool AccessibilityClientsPresent() {
  if (clientAsked) return true;
  BOOL screenReader = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0) && screenReader;
}

bool GetHighContrastColors(HighContrastColors& colors) {
  HIGHCONTRASTW mode{};
  mode.cbSize = sizeof(mode);
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(mode), &mode, 0) || !(mode.dwFlags & HCF_HIGHCONTRASTON)) {
    return false;
  }
  const auto argb = [](int index) {
    const COLORREF bgr = GetSysColor(index);
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(bgr)) << 16) | (static_cast<uint32_t>(GetGValue(bgr)) << 8) |
           GetBValue(bgr);
  };
  colors.text = argb(COLOR_WINDOWTEXT);
  colors.background = argb(COLOR_WINDOW);
  colors.highlight = argb(COLOR_HIGHLIGHT);
  return true;
}

}  // namespace Platform
