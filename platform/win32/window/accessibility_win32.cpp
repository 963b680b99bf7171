// Accessibility on Win32: each window with an accessible source answers
// WM_GETOBJECT with one IAccessible (made at the first request, then kept),
// its owner's events become WinEvents, and dialogs announce their start and
// end. The UI thread joins an apartment at the first request, so clients in
// other processes can call the object through the window's message loop.
#include "platform/win32/window/win32_window_state.h"

#include <map>
#include <memory>
#include <optional>

#include "platform/accessibility.h"
#include "platform/win32/com_scope.h"
#include "platform/win32/window/accessibility_bridge_win32.h"
#include "platform/win32/window/accessible_window_object_win32.h"

namespace Platform {

using namespace Win32Backend;

namespace {

struct ReleaseObject {
  void operator()(AccessibleWindowObject* object) const { object->Release(); }
};

struct BridgedWindow {
  IAccessibleSource* source = nullptr;
  std::unique_ptr<AccessibleWindowObject, ReleaseObject> object;
  bool dialogStarted = false;
};

struct Bridge {
  std::map<HWND, BridgedWindow> windows;
  bool clientAsked = false;
  std::optional<ComScope> apartment;
};

Bridge& B() {
  static Bridge bridge;
  return bridge;
}

bool IsDialog(IAccessibleSource& source) {
  const AccessibleNode* window = source.Node(0);
  return window && window->role == AccessibleRole::kDialog;
}

void AnnounceDialog(HWND hwnd, BridgedWindow& bridged, bool shown) {
  if (shown == bridged.dialogStarted || (shown && !IsDialog(*bridged.source))) return;
  bridged.dialogStarted = shown;
  NotifyWinEvent(shown ? EVENT_SYSTEM_DIALOGSTART : EVENT_SYSTEM_DIALOGEND, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

// Ends the window's part: its dialog (if started) and its object.
void Detach(std::map<HWND, BridgedWindow>::iterator entry) {
  AnnounceDialog(entry->first, entry->second, false);
  if (entry->second.object) entry->second.object->Disconnect();
  B().windows.erase(entry);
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

bool AnswerAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The object id is a 32-bit value whatever the width of lParam.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return false;
  Bridge& bridge = B();
  bridge.clientAsked = true;
  const auto entry = bridge.windows.find(hwnd);
  if (entry == bridge.windows.end()) return false;
  BridgedWindow& bridged = entry->second;
  if (!bridge.apartment) bridge.apartment.emplace();
  if (!bridged.object) bridged.object.reset(new AccessibleWindowObject(hwnd, bridged.source));
  result = LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(bridged.object.get()));
  return true;
}

void NoteWindowShown(HWND hwnd, bool shown) {
  const auto entry = B().windows.find(hwnd);
  if (entry != B().windows.end()) AnnounceDialog(hwnd, entry->second, shown);
}

void ForgetAccessibleWindow(HWND hwnd) {
  const auto entry = B().windows.find(hwnd);
  if (entry != B().windows.end()) Detach(entry);
}

void ShutdownAccessibilityBridge() {
  Bridge& bridge = B();
  while (!bridge.windows.empty()) Detach(bridge.windows.begin());
  // Clients still holding an object in other processes see it disconnected.
  bridge.apartment.reset();
}

}  // namespace Win32Backend

void SetAccessibleSource(WindowHandle window, IAccessibleSource* source) {
  const HWND hwnd = ToHwnd(window);
  auto entry = B().windows.find(hwnd);
  if (entry != B().windows.end()) {
    if (entry->second.source == source) return;
    Detach(entry);  // a new source gets a new object
  }
  if (!source || !Find(window)) return;
  BridgedWindow& bridged = B().windows[hwnd];
  bridged.source = source;
  if (::IsWindowVisible(hwnd)) AnnounceDialog(hwnd, bridged, true);
}

void RaiseAccessibleEvent(WindowHandle window, const AccessibleEvent& event) {
  const HWND hwnd = ToHwnd(window);
  if (!B().windows.count(hwnd)) return;
  NotifyWinEvent(SystemEvent(event.kind), hwnd, OBJID_CLIENT, event.id == 0 ? CHILDID_SELF : event.id);
}

bool AccessibilityClientsPresent() {
  if (B().clientAsked) return true;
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
