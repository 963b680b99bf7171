// IAccessible over a window's accessible source (see the header).
#include "platform/win32/window/accessible_window_object_win32.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/window/accessible_tree_walk.h"

namespace Platform {
namespace Win32Backend {

namespace {

// Values outside the enumerators fall back to ROLE_SYSTEM_CLIENT. This is the inverse of the
// client's TranslateRole table.
long SystemRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kWindow: return ROLE_SYSTEM_CLIENT;
    // Readers speak a dialog's text when it opens, not just its title.
    case AccessibleRole::kDialog: return ROLE_SYSTEM_DIALOG;
    case AccessibleRole::kPushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::kCheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::kRadioButton: return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::kEditableText: return ROLE_SYSTEM_TEXT;
    case AccessibleRole::kProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
    case AccessibleRole::kStaticText: return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::kGraphic: return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::kLink: return ROLE_SYSTEM_LINK;
    case AccessibleRole::kList: return ROLE_SYSTEM_LIST;
    case AccessibleRole::kListItem: return ROLE_SYSTEM_LISTITEM;
  }
  return ROLE_SYSTEM_CLIENT;
}

// kAccessibleActive is not in the table, so it never reaches a child's state; get_accState reads
// it only for the window itself.
long SystemStates(uint32_t states) {
  static const struct {
    uint32_t ours;
    long system;
  } kStates[] = {
      {kAccessibleFocusable, STATE_SYSTEM_FOCUSABLE}, {kAccessibleFocused, STATE_SYSTEM_FOCUSED},
      {kAccessibleChecked, STATE_SYSTEM_CHECKED},     {kAccessibleDisabled, STATE_SYSTEM_UNAVAILABLE},
      {kAccessibleInvisible, STATE_SYSTEM_INVISIBLE}, {kAccessibleDefault, STATE_SYSTEM_DEFAULT},
      {kAccessibleSelectable, STATE_SYSTEM_SELECTABLE}, {kAccessibleSelected, STATE_SYSTEM_SELECTED},
      {kAccessibleReadOnly, STATE_SYSTEM_READONLY},
  };
  long system = 0;
  for (const auto& state : kStates) {
    if (states & state.ours) system |= state.system;
  }
  return system;
}

// A progress bar's share as "42%"; an edit's contents; nothing otherwise.
std::wstring ValueText(const AccessibleNode& node) {
  // Example: minimum 0, maximum 200, value 84 gives share 0.42 and percent 42. The loop inserts
  // '2', then '4', before "%", giving "42%". A value above the maximum clamps to "100%"; a range
  // of zero or less gives "0%".
  if (node.role == AccessibleRole::kProgressBar && node.hasRange) {
    const double span = node.maximum - node.minimum;
    double share = span > 0 ? (node.value - node.minimum) / span : 0;
    if (!(share >= 0)) share = 0;  // NaN too
    // 0 to 100, written by hand: the number formatting of the library is large.
    int percent = static_cast<int>(std::lround(std::min(share, 1.0) * 100));
    std::wstring text = L"%";
    do {
      text.insert(text.begin(), static_cast<wchar_t>(L'0' + percent % 10));
      percent /= 10;
    } while (percent > 0);
    return text;
  }
  if (node.role == AccessibleRole::kEditableText) return node.text;
  return std::wstring();
}

const wchar_t* ActionName(const AccessibleNode& node) {
  switch (node.action) {
    case AccessibleAction::kPress: return L"Press";
    // The name tells what a toggle would do next, so a checked box offers "Uncheck".
    case AccessibleAction::kToggle: return (node.states & kAccessibleChecked) ? L"Uncheck" : L"Check";
    case AccessibleAction::kSelect: return L"Select";
    case AccessibleAction::kNone: break;
  }
  return L"";
}

// Text out as a BSTR; empty text is no text (S_FALSE, null).
HRESULT ReturnText(const wchar_t* text, size_t length, BSTR* out) {
  *out = nullptr;
  // An empty name or action is answered as S_FALSE with a null BSTR, which the client's ReadText
  // turns into an empty string.
  if (length == 0) return S_FALSE;
  *out = SysAllocStringLen(text, static_cast<UINT>(length));
  return *out ? S_OK : E_OUTOFMEMORY;
}
HRESULT ReturnText(const std::wstring& text, BSTR* out) { return ReturnText(text.data(), text.size(), out); }

// Does not clear what out held; every caller runs VariantInit on it first.
HRESULT ReturnChild(VARIANT* out, long id) {
  out->vt = VT_I4;
  out->lVal = id;
  return S_OK;
}

HRESULT ReturnNothing(VARIANT* out) {
  out->vt = VT_EMPTY;
  return S_FALSE;
}

// Ids that are not VT_I4, or are negative, become -1, which Find rejects with E_INVALIDARG. After
// a successful Find, child.lVal is a valid id of 0 or more.
int ChildId(const VARIANT& child) { return child.vt == VT_I4 && child.lVal >= 0 ? child.lVal : -1; }

// Half-open on the right and bottom: {0,0,10,10} holds x=9 but not x=10.
bool Contains(const PixelRect& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

// Every per-child method goes through here first. It gives RPC_E_DISCONNECTED once there is no
// source, and E_INVALIDARG for an id the source does not know. The node pointer holds only until
// the next call into the source.
HRESULT AccessibleWindowObject::Find(const VARIANT& child, const AccessibleNode*& node) const {
  node = nullptr;
  if (!source_) return RPC_E_DISCONNECTED;
  const int id = ChildId(child);
  if (id >= 0) node = source_->Node(id);
  return node ? S_OK : E_INVALIDARG;
}

// IUnknown and IDispatch resolve to the IAccessible base, so all three give the same pointer.
// IEnumVARIANT lets AccessibleChildren enumerate the flat child list through Next.
HRESULT AccessibleWindowObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
  } else if (iid == IID_IEnumVARIANT) {
    *object = static_cast<IEnumVARIANT*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG AccessibleWindowObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

// The object is deleted when the last reference goes, which may be a client's release after the
// bridge has dropped its own.
ULONG AccessibleWindowObject::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// No type information is offered, so the IDispatch entry points below are not supported; clients
// use the IAccessible vtable directly.
HRESULT AccessibleWindowObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT AccessibleWindowObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT AccessibleWindowObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT AccessibleWindowObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT AccessibleWindowObject::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!source_) return RPC_E_DISCONNECTED;
  // The window's frame, as the system describes it.
  return AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                    reinterpret_cast<void**>(parent));
}

// Counts every node below node 0, not just direct children, because all of them are flat children
// of this object. The walk is redone on each call and capped by AccessibleDescendants.
HRESULT AccessibleWindowObject::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!source_) return RPC_E_DISCONNECTED;
  *count = static_cast<long>(AccessibleDescendants(*source_).size());
  return S_OK;
}

// S_FALSE with a null object tells the client that the id is a simple element and should be
// queried through this object. CHILDID_SELF is not a child of itself.
HRESULT AccessibleWindowObject::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  // Every node is a simple element of this object.
  return child.lVal == CHILDID_SELF ? E_INVALIDARG : S_FALSE;
}

// The text getters share this path: check the out pointer, validate the child, then turn the
// chosen text into a BSTR through ReturnText.
HRESULT AccessibleWindowObject::NodeText(const VARIANT& child, BSTR* out,
                                         std::wstring (*text)(const AccessibleNode&)) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  return ReturnText(text(*node), out);
}

HRESULT AccessibleWindowObject::get_accName(VARIANT child, BSTR* name) {
  return NodeText(child, name, [](const AccessibleNode& node) { return node.name; });
}

HRESULT AccessibleWindowObject::get_accValue(VARIANT child, BSTR* value) { return NodeText(child, value, ValueText); }

HRESULT AccessibleWindowObject::get_accDescription(VARIANT child, BSTR* description) {
  return NodeText(child, description, [](const AccessibleNode& node) { return node.description; });
}

// The window itself is only ever a dialog or a client area. Its children use the full role
// mapping.
HRESULT AccessibleWindowObject::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  VariantInit(role);
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  if (child.lVal == CHILDID_SELF) {
    return ReturnChild(role, node->role == AccessibleRole::kDialog ? ROLE_SYSTEM_DIALOG : ROLE_SYSTEM_CLIENT);
  }
  return ReturnChild(role, SystemRole(node->role));
}

// Children report their own flags. The window itself is always focusable, and is focused when the
// source marks it active or it is this thread's active window.
HRESULT AccessibleWindowObject::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  VariantInit(state);
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  if (child.lVal != CHILDID_SELF) return ReturnChild(state, SystemStates(node->states));
  long states = STATE_SYSTEM_FOCUSABLE;
  if ((node->states & kAccessibleActive) || GetActiveWindow() == hwnd_) states |= STATE_SYSTEM_FOCUSED;
  if (!IsWindowVisible(hwnd_)) states |= STATE_SYSTEM_INVISIBLE;
  if (!::IsWindowEnabled(hwnd_)) states |= STATE_SYSTEM_UNAVAILABLE;  // a prompt over it
  return ReturnChild(state, states);
}

// These three getters validate the child, so a bad id still fails, then report no help, topic or
// shortcut with S_FALSE.
HRESULT AccessibleWindowObject::get_accHelp(VARIANT child, BSTR* help) {
  if (!help) return E_POINTER;
  *help = nullptr;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  return S_FALSE;
}

HRESULT AccessibleWindowObject::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  if (!file || !topic) return E_POINTER;
  *file = nullptr;
  *topic = 0;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  return S_FALSE;
}

HRESULT AccessibleWindowObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!shortcut) return E_POINTER;
  *shortcut = nullptr;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  return S_FALSE;
}

// The first focused node in depth-first order wins. With none, the window itself is reported if
// active, else VT_EMPTY with S_FALSE.
HRESULT AccessibleWindowObject::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  VariantInit(focus);
  if (!source_) return RPC_E_DISCONNECTED;
  for (const int id : AccessibleDescendants(*source_)) {
    const AccessibleNode* node = source_->Node(id);
    if (node && (node->states & kAccessibleFocused)) return ReturnChild(focus, id);
  }
  const AccessibleNode* window = source_->Node(0);
  const bool active = (window && (window->states & kAccessibleActive)) || GetActiveWindow() == hwnd_;
  return active ? ReturnChild(focus, CHILDID_SELF) : ReturnNothing(focus);
}

// No selection is ever reported, only VT_EMPTY with S_FALSE.
HRESULT AccessibleWindowObject::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  VariantInit(selection);
  if (!source_) return RPC_E_DISCONNECTED;
  return ReturnNothing(selection);
}

HRESULT AccessibleWindowObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  const wchar_t* name = ActionName(*node);
  return ReturnText(name, wcslen(name), action);
}

// Flags must be nonzero and only TAKEFOCUS or TAKESELECTION. Focus is asked of the source before
// selection, and selection is honoured only for nodes whose action is kSelect, through their
// default action.
HRESULT AccessibleWindowObject::accSelect(long flags, VARIANT child) {
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  constexpr long kUnderstood = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION;
  if (flags == 0 || (flags & ~kUnderstood) != 0) return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  const bool selects = node->action == AccessibleAction::kSelect;
  const int id = child.lVal;
  // The source carries both out on the window's next turn.
  if ((flags & SELFLAG_TAKEFOCUS) && !source_->RequestFocus(id)) return DISP_E_MEMBERNOTFOUND;
  if ((flags & SELFLAG_TAKESELECTION) && !(selects && source_->RequestDefaultAction(id))) return DISP_E_MEMBERNOTFOUND;
  return S_OK;
}

// Node bounds are client coordinates; the window itself uses its client rectangle. Example: client
// origin (100,50) and bounds {10,20,90,40} give left 110, top 70, width 80, height 20. A reversed
// rectangle gives zero size.
HRESULT AccessibleWindowObject::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  PixelRect bounds = node->bounds;
  if (child.lVal == CHILDID_SELF) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    bounds = PixelRect{0, 0, client.right, client.bottom};
  }
  POINT origin{0, 0};
  if (!ClientToScreen(hwnd_, &origin)) return E_FAIL;
  *left = origin.x + bounds.left;
  *top = origin.y + bounds.top;
  *width = std::max(0, bounds.right - bounds.left);
  *height = std::max(0, bounds.bottom - bounds.top);
  return S_OK;
}

// Find has succeeded, so source_ is set for the walk below.
HRESULT AccessibleWindowObject::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  VariantInit(end);
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(start, node); FAILED(found)) return found;
  const int from = start.lVal;
  const std::vector<int> ids = AccessibleDescendants(*source_);
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
      // Simple elements have no children of their own.
      if (from != CHILDID_SELF || ids.empty()) return ReturnNothing(end);
      return ReturnChild(end, direction == NAVDIR_FIRSTCHILD ? ids.front() : ids.back());
    // Siblings follow the flat depth-first list. With ids [3,5,4], NEXT from 5 gives 4, PREVIOUS
    // from 3 gives nothing, and a list's last item is followed by the node after the list.
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS: {
      // The window's own siblings are its frame's to tell.
      const auto at = std::find(ids.begin(), ids.end(), from);
      if (from == CHILDID_SELF || at == ids.end()) return ReturnNothing(end);
      if (direction == NAVDIR_NEXT) return at + 1 == ids.end() ? ReturnNothing(end) : ReturnChild(end, *(at + 1));
      return at == ids.begin() ? ReturnNothing(end) : ReturnChild(end, *(at - 1));
    }
    // Spatial navigation is not supported; unknown directions are invalid.
    case NAVDIR_UP:
    case NAVDIR_DOWN:
    case NAVDIR_LEFT:
    case NAVDIR_RIGHT:
      return DISP_E_MEMBERNOTFOUND;
    default:
      return E_INVALIDARG;
  }
}

// A point outside the client area gives VT_EMPTY with S_FALSE. A point inside but on no visible
// node gives the window itself.
HRESULT AccessibleWindowObject::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  VariantInit(child);
  if (!source_) return RPC_E_DISCONNECTED;
  POINT point{x, y};
  RECT client{};
  if (!ScreenToClient(hwnd_, &point) || !GetClientRect(hwnd_, &client) || !PtInRect(&client, point)) {
    return ReturnNothing(child);
  }
  // Later nodes are drawn over earlier ones (children over their parent).
  const std::vector<int> ids = AccessibleDescendants(*source_);
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    const AccessibleNode* node = source_->Node(*id);
    if (node && !(node->states & kAccessibleInvisible) && Contains(node->bounds, point)) return ReturnChild(child, *id);
  }
  return ReturnChild(child, CHILDID_SELF);
}

// The window itself and nodes with no action have no default action to perform.
HRESULT AccessibleWindowObject::accDoDefaultAction(VARIANT child) {
  const AccessibleNode* node = nullptr;
  if (const HRESULT found = Find(child, node); FAILED(found)) return found;
  if (child.lVal == CHILDID_SELF || node->action == AccessibleAction::kNone) return DISP_E_MEMBERNOTFOUND;
  // Queued by the source: a prompt the action opens runs its loop outside
  // the client's call.
  return source_->RequestDefaultAction(child.lVal) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

// Names and values are read-only through this object.
HRESULT AccessibleWindowObject::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT AccessibleWindowObject::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

// cursor_ is shared by Next, Skip and Reset. The list is walked again on each call, so a tree that
// changed between calls shifts what the cursor points at. Example: count 5 with 3 ids left fills
// 3, sets fetched to 3 and returns S_FALSE.
HRESULT AccessibleWindowObject::Next(ULONG count, VARIANT* children, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (!children) return E_POINTER;
  if (!source_) return RPC_E_DISCONNECTED;
  const std::vector<int> ids = AccessibleDescendants(*source_);
  ULONG taken = 0;
  for (; taken < count && cursor_ < ids.size(); ++taken, ++cursor_) {
    VariantInit(&children[taken]);
    ReturnChild(&children[taken], ids[cursor_]);
  }
  if (fetched) *fetched = taken;
  return taken == count ? S_OK : S_FALSE;
}

// min keeps the unsigned subtraction from wrapping when the tree has shrunk below the cursor.
// Example: size 10, cursor 8, count 5 gives 5 <= 2 false, so the cursor goes to 10 and S_FALSE is
// returned.
HRESULT AccessibleWindowObject::Skip(ULONG count) {
  if (!source_) return RPC_E_DISCONNECTED;
  const ULONG size = static_cast<ULONG>(AccessibleDescendants(*source_).size());
  const bool all = count <= size - std::min(cursor_, size);
  cursor_ = all ? cursor_ + count : size;
  return all ? S_OK : S_FALSE;
}

// The cursor is reset even when disconnected, though the result reports the disconnection.
HRESULT AccessibleWindowObject::Reset() {
  cursor_ = 0;
  return source_ ? S_OK : RPC_E_DISCONNECTED;
}

// Cloning the enumerator is not supported; the out pointer is nulled when given.
HRESULT AccessibleWindowObject::Clone(IEnumVARIANT** copy) {
  if (copy) *copy = nullptr;
  return E_NOTIMPL;
}

}  // namespace Win32Backend
}  // namespace Platform
