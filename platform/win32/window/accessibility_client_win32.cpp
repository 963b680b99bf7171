// The test client of platform/accessibility_client.h over MSAA: oleacc's
// AccessibleObjectFromWindow and AccessibleChildren, the object's
// IAccessible calls, and an out-of-context WinEvent hook.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <utility>

#include "platform/accessibility_client.h"
#include "platform/win32/com_scope.h"

namespace Platform {

namespace {

// Round-trips a window handle through uintptr_t, so a handle converted by ToHandle and back yields
// the same HWND.
HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }
WindowHandle ToHandle(HWND hwnd) { return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(hwnd)); }

// Builds a VT_I4 child-id VARIANT. Id 0 is CHILDID_SELF, the window's object itself; other ids
// name its simple elements. Nothing in it needs VariantClear.
VARIANT Child(int id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// One of the object's text properties; the string is freed.
using TextProperty = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
// Calls one of IAccessible's BSTR getters through a member pointer. A null string (S_FALSE from a
// server with no text) gives an empty result, and the HRESULT is passed back unchanged, so only a
// failing HRESULT counts as an error to the caller.
HRESULT ReadText(IAccessible& object, TextProperty property, const VARIANT& child, std::wstring& out) {
  BSTR text = nullptr;
  const HRESULT result = (object.*property)(child, &text);
  out.assign(text ? text : L"", text ? SysStringLen(text) : 0);
  SysFreeString(text);
  return result;
}

// Maps an MSAA role to ours by linear search of the twelve pairs. It returns false, with role
// untouched, for any other system role.
bool TranslateRole(long system, AccessibleRole& role) {
  static const struct {
    long system;
    AccessibleRole ours;
  } kRoles[] = {
      {ROLE_SYSTEM_CLIENT, AccessibleRole::kWindow},           {ROLE_SYSTEM_DIALOG, AccessibleRole::kDialog},
      {ROLE_SYSTEM_PUSHBUTTON, AccessibleRole::kPushButton},   {ROLE_SYSTEM_CHECKBUTTON, AccessibleRole::kCheckBox},
      {ROLE_SYSTEM_RADIOBUTTON, AccessibleRole::kRadioButton}, {ROLE_SYSTEM_TEXT, AccessibleRole::kEditableText},
      {ROLE_SYSTEM_PROGRESSBAR, AccessibleRole::kProgressBar}, {ROLE_SYSTEM_STATICTEXT, AccessibleRole::kStaticText},
      {ROLE_SYSTEM_GRAPHIC, AccessibleRole::kGraphic},         {ROLE_SYSTEM_LINK, AccessibleRole::kLink},
      {ROLE_SYSTEM_LIST, AccessibleRole::kList},               {ROLE_SYSTEM_LISTITEM, AccessibleRole::kListItem},
  };
  for (const auto& entry : kRoles) {
    if (entry.system == system) {
      role = entry.ours;
      return true;
    }
  }
  return false;
}

// ORs together our flag for each system bit that is set; system bits not in the table are dropped.
// Example: STATE_SYSTEM_FOCUSABLE|STATE_SYSTEM_FOCUSED gives
// kAccessibleFocusable|kAccessibleFocused.
uint32_t TranslateStates(long system) {
  static const struct {
    long system;
    uint32_t ours;
  } kStates[] = {
      {STATE_SYSTEM_FOCUSABLE, kAccessibleFocusable}, {STATE_SYSTEM_FOCUSED, kAccessibleFocused},
      {STATE_SYSTEM_CHECKED, kAccessibleChecked},     {STATE_SYSTEM_UNAVAILABLE, kAccessibleDisabled},
      {STATE_SYSTEM_INVISIBLE, kAccessibleInvisible}, {STATE_SYSTEM_DEFAULT, kAccessibleDefault},
      {STATE_SYSTEM_SELECTABLE, kAccessibleSelectable}, {STATE_SYSTEM_SELECTED, kAccessibleSelected},
      {STATE_SYSTEM_READONLY, kAccessibleReadOnly},
  };
  uint32_t ours = 0;
  for (const auto& entry : kStates) {
    if (system & entry.system) ours |= entry.ours;
  }
  return ours;
}

// A VT_I4 child id out of a result; -1 for anything else.
int ChildOf(HRESULT result, VARIANT& answer) {
  // CHILDID_SELF comes back as 0. A VT_DISPATCH or VT_EMPTY answer gives -1, and VariantClear
  // releases any object it held.
  const int id = SUCCEEDED(result) && answer.vt == VT_I4 ? answer.lVal : -1;
  VariantClear(&answer);
  return id;
}

}  // namespace

// An empty class name matches any class. A window that exists but is hidden is reported as 0, the
// same as not found.
WindowHandle FindTopLevelWindow(const std::wstring& className, const std::wstring& title) {
  const HWND hwnd = FindWindowW(className.empty() ? nullptr : className.c_str(), title.c_str());
  return hwnd && IsWindowVisible(hwnd) ? ToHandle(hwnd) : 0;
}

// apartment is declared before object, and the destructor body releases object first, so the
// release happens while this thread is still in COM.
class AccessibilityClient::Impl {
 public:
  ComScope apartment;
  IAccessible* object = nullptr;
  ~Impl() {
    if (object) object->Release();
  }
};

// On failure object is set back to null, so Connected() is false and every other call answers
// false or -1.
AccessibilityClient::AccessibilityClient(WindowHandle window) : impl_(new Impl) {
  if (FAILED(AccessibleObjectFromWindow(ToHwnd(window), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&impl_->object)))) {
    impl_->object = nullptr;
  }
}

AccessibilityClient::~AccessibilityClient() = default;

bool AccessibilityClient::Connected() const { return impl_->object != nullptr; }

// The element is reset, then filled in a fixed order: four texts, role, state, location. The first
// failing call returns false and leaves the element partly filled. An unknown role still succeeds,
// with knownRole false.
bool AccessibilityClient::Read(int id, AccessibleElement& element) {
  IAccessible* object = impl_->object;
  if (!object) return false;
  element = AccessibleElement{};
  element.id = id;
  const VARIANT child = Child(id);
  const std::pair<TextProperty, std::wstring*> texts[] = {
      {&IAccessible::get_accName, &element.name},
      {&IAccessible::get_accDescription, &element.description},
      {&IAccessible::get_accValue, &element.value},
      {&IAccessible::get_accDefaultAction, &element.defaultAction},
  };
  for (const auto& text : texts) {
    if (FAILED(ReadText(*object, text.first, child, *text.second))) return false;
  }
  VARIANT answer;
  VariantInit(&answer);
  if (FAILED(object->get_accRole(child, &answer)) || answer.vt != VT_I4) return false;
  element.knownRole = TranslateRole(answer.lVal, element.role);
  // The role answer was VT_I4, so it holds nothing to clear before reuse.
  VariantInit(&answer);
  if (FAILED(object->get_accState(child, &answer)) || answer.vt != VT_I4) return false;
  element.states = TranslateStates(answer.lVal);
  long left = 0, top = 0, width = 0, height = 0;
  // The server reports screen coordinates as origin plus size; they are turned into a right/bottom
  // rectangle, e.g. 110,70 with 80x20 gives {110,70,190,90}.
  if (FAILED(object->accLocation(&left, &top, &width, &height, child))) return false;
  element.screenBounds = PixelRect{left, top, left + width, top + height};
  return true;
}

bool AccessibilityClient::ChildCount(long& count) {
  return impl_->object && SUCCEEDED(impl_->object->get_accChildCount(&count));
}

// Each listed child is read with Read. Children returned as VT_DISPATCH objects, or ones whose
// Read fails, are left out. obtained may be less than count.
std::vector<AccessibleElement> AccessibilityClient::Children() {
  std::vector<AccessibleElement> elements;
  long count = 0;
  if (!ChildCount(count) || count <= 0) return elements;
  std::vector<VARIANT> children(static_cast<size_t>(count));
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(impl_->object, 0, count, children.data(), &obtained))) return elements;
  for (LONG i = 0; i < obtained; ++i) {
    AccessibleElement element;
    if (children[i].vt == VT_I4 && Read(children[i].lVal, element)) elements.push_back(element);
    VariantClear(&children[i]);
  }
  return elements;
}

// Only an exact S_OK counts, so S_FALSE from the server reads as failure.
bool AccessibilityClient::DoDefaultAction(int id) {
  return impl_->object && impl_->object->accDoDefaultAction(Child(id)) == S_OK;
}

bool AccessibilityClient::TakeFocus(int id) {
  return impl_->object && impl_->object->accSelect(SELFLAG_TAKEFOCUS, Child(id)) == S_OK;
}

// -1 when not connected, or when the answer is not a child id.
int AccessibilityClient::HitTest(int screenX, int screenY) {
  if (!impl_->object) return -1;
  VARIANT answer;
  VariantInit(&answer);
  return ChildOf(impl_->object->accHitTest(screenX, screenY, &answer), answer);
}

int AccessibilityClient::Focus() {
  if (!impl_->object) return -1;
  VARIANT answer;
  VariantInit(&answer);
  return ChildOf(impl_->object->get_accFocus(&answer), answer);
}

int AccessibilityClient::Navigate(int from, AccessibleDirection direction) {
  static const long kDirections[] = {NAVDIR_FIRSTCHILD, NAVDIR_LASTCHILD, NAVDIR_NEXT, NAVDIR_PREVIOUS};
  if (!impl_->object) return -1;
  VARIANT answer;
  VariantInit(&answer);
  // direction indexes the table directly, in the order first child, last child, next, previous.
  return ChildOf(impl_->object->accNavigate(kDirections[static_cast<size_t>(direction)], Child(from), &answer), answer);
}

// Only tests that a parent exists; the parent is released at once.
bool AccessibilityClient::HasParent() {
  IDispatch* parent = nullptr;
  if (!impl_->object || FAILED(impl_->object->get_accParent(&parent)) || !parent) return false;
  parent->Release();
  return true;
}

namespace {

// Shared by every AccessibleEventWatch; each new watch clears it.
std::vector<ObservedAccessibleEvent>& Observed() {
  static std::vector<ObservedAccessibleEvent> events;
  return events;
}

const char* EventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_NAMECHANGE: return "name";
    case EVENT_OBJECT_DESCRIPTIONCHANGE: return "description";
    case EVENT_OBJECT_STATECHANGE: return "state";
    case EVENT_OBJECT_VALUECHANGE: return "value";
    case EVENT_OBJECT_LOCATIONCHANGE: return "location";
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_SYSTEM_DIALOGSTART: return "dialog-start";
    case EVENT_SYSTEM_DIALOGEND: return "dialog-end";
    default: return nullptr;
  }
}

// Out-of-context callbacks run on the hooking thread while it pumps messages. Dialog start/end are
// raised on OBJID_WINDOW, so they pass whatever the object id; the other kinds are kept only for
// OBJID_CLIENT.
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  const char* name = EventName(event);
  const bool dialog = event == EVENT_SYSTEM_DIALOGSTART || event == EVENT_SYSTEM_DIALOGEND;
  // The system's own events of the window's frame are not the bridge's.
  if (!name || (!dialog && object != OBJID_CLIENT)) return;
  Observed().push_back(ObservedAccessibleEvent{name, ToHandle(hwnd), static_cast<int>(child)});
}

}  // namespace

AccessibleEventWatch::AccessibleEventWatch() {
  Observed().clear();
  // Process and thread 0 hook every process on the desktop, so events of other windows are
  // recorded too; callers filter by window handle.
  hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnWinEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
}

AccessibleEventWatch::~AccessibleEventWatch() {
  if (hook_) UnhookWinEvent(static_cast<HWINEVENTHOOK>(hook_));
}

bool AccessibleEventWatch::Watching() const { return hook_ != nullptr; }

// Pumps this thread's queue first so that pending out-of-context events reach OnWinEvent before
// the copy is taken.
std::vector<ObservedAccessibleEvent> AccessibleEventWatch::Events() const {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  return Observed();
}

}  // namespace Platform
