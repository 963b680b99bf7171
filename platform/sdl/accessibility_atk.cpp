// Accessibility on the SDL backend: AT-SPI through ATK and the ATK bridge
// (at-spi2-atk, atk_bridge_adaptor_init).
// The application object (AtkUtil's root, toolkit "Velmora") has one child
// per window with a source: a frame or dialog, under which one AtkObject per
// node mirrors the node's children in order. Objects are made when a client
// first reaches them and answer from the source on every question; an
// object whose node is gone answers "defunct" (and is dropped by us; the
// bridge's and clients' references keep it alive until they let go).
// Interfaces by what the node is: AtkComponent always, AtkAction for a
// default action, AtkValue for a range, AtkText for an editable text,
// AtkWindow for the frame (fixed when the object is made).
// The bridge starts at the first SetAccessibleSource when an accessibility
// bus can be there (DBUS_SESSION_BUS_ADDRESS or AT_SPI_BUS_ADDRESS set, and
// NO_AT_BRIDGE not 1); otherwise, or when it cannot connect, everything here
// stays off and quiet. While it runs, the message loop dispatches GLib's
// default main context (window_system_sdl.cpp); GLib's messages go to the
// debug output, never to stderr. UI thread only, no threads of our own.
// Sources are only asked from the message loop's turn: the owner's events
// and what happens to its windows are queued and announced there, since
// announcing means asking the source again (the bridge reads names and
// states while it forwards a signal), which the owner may not expect while
// it is still in the middle of reporting or of creating its window.
#include "platform/sdl/accessibility_atk.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib-object.h>
#include <glib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/window_system.h"

namespace Platform {
namespace {

// ---------------------------------------------------------------------------
// State

// What an object of ours stands for. `id` -1 is the application.
struct ObjectData {
  WindowHandle window = 0;
  int id = -1;
  bool defunct = false;
  AtkRole role = ATK_ROLE_UNKNOWN;
  std::string name;          // the strings last handed out (ATK returns them unowned)
  std::string description;
  std::wstring text;         // an editable text's contents as last announced
};

struct VelmoraAccessible {
  AtkObject parent;
  ObjectData* data;
};

struct VelmoraAccessibleClass {
  AtkObjectClass parent;
};

struct WindowEntry {
  WindowHandle handle = 0;
  IAccessibleSource* source = nullptr;
  std::map<int, AtkObject*> objects;  // one reference each
  int focused = -1;                   // the node last announced focused
  bool shown = false;                 // as last announced
  bool keyboardFocus = false;         // the window system's focus is on the window
  bool active = false;                // as last announced
};

// Something to announce on the next turn of the message loop.
struct Pending {
  enum class Kind { kAdded, kEvent, kShown, kFocused, kMoved };
  Kind kind = Kind::kEvent;
  WindowHandle window = 0;
  AccessibleEvent event;
  bool on = false;  // kShown, kFocused
};

struct Bridge {
  bool tried = false;
  bool running = false;
  AtkObject* root = nullptr;
  std::string applicationName;
  std::vector<std::unique_ptr<WindowEntry>> windows;  // the root's children, in order
  std::deque<Pending> pending;
};

// Never destroyed: the objects stay reachable for the leak checker at exit.
Bridge& B() {
  static Bridge* bridge = new Bridge;
  return *bridge;
}

ObjectData& Data(AtkObject* object) { return *reinterpret_cast<VelmoraAccessible*>(object)->data; }

std::string Utf8(const std::wstring& text) { return WideToMultiByte(text, kCodePageUtf8); }

WindowEntry* FindEntry(WindowHandle window) {
  for (auto& entry : B().windows) {
    if (entry->handle == window) return entry.get();
  }
  return nullptr;
}

int EntryIndex(WindowHandle window) {
  const auto& windows = B().windows;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i]->handle == window) return static_cast<int>(i);
  }
  return -1;
}

// The node an object mirrors as it is now; null when it (or its window's
// tree) is gone. The pointer holds until the next call into the source.
const AccessibleNode* NodeOf(AtkObject* object, WindowEntry** entryOut = nullptr) {
  const ObjectData& data = Data(object);
  if (data.defunct || data.id < 0) return nullptr;
  WindowEntry* entry = FindEntry(data.window);
  if (!entry) return nullptr;
  if (entryOut) *entryOut = entry;
  return entry->source->Node(data.id);
}

AtkRole RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kWindow: return ATK_ROLE_FRAME;
    case AccessibleRole::kDialog: return ATK_ROLE_DIALOG;
    case AccessibleRole::kPushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::kCheckBox: return ATK_ROLE_CHECK_BOX;
    case AccessibleRole::kRadioButton: return ATK_ROLE_RADIO_BUTTON;
    case AccessibleRole::kEditableText: return ATK_ROLE_ENTRY;
    case AccessibleRole::kProgressBar: return ATK_ROLE_PROGRESS_BAR;
    case AccessibleRole::kStaticText: return ATK_ROLE_LABEL;
    case AccessibleRole::kGraphic: return ATK_ROLE_IMAGE;
    case AccessibleRole::kLink: return ATK_ROLE_LINK;
    case AccessibleRole::kList: return ATK_ROLE_LIST;
    case AccessibleRole::kListItem: return ATK_ROLE_LIST_ITEM;
  }
  return ATK_ROLE_UNKNOWN;
}

const char* ActionName(AccessibleAction action) {
  switch (action) {
    case AccessibleAction::kPress: return "press";
    case AccessibleAction::kToggle: return "toggle";
    case AccessibleAction::kSelect: return "select";
    case AccessibleAction::kNone: break;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Types: one node type per set of interfaces.

enum : unsigned { kWithAction = 1, kWithValue = 2, kWithText = 4, kWithWindow = 8, kTypeCount = 16 };

AtkObject* ObjectFor(WindowEntry& entry, int id, bool create = true);
bool WindowActive(const WindowEntry& entry, uint32_t node0States);

void InstanceInit(GTypeInstance* instance, gpointer /*klass*/) {
  reinterpret_cast<VelmoraAccessible*>(instance)->data = new ObjectData;
}

GObjectClass* gParentClass = nullptr;

void Finalize(GObject* object) {
  auto* self = reinterpret_cast<VelmoraAccessible*>(object);
  delete self->data;
  self->data = nullptr;
  gParentClass->finalize(object);
}

// The application.
const gchar* AppGetName(AtkObject* /*object*/) { return B().applicationName.c_str(); }
AtkRole AppGetRole(AtkObject* /*object*/) { return ATK_ROLE_APPLICATION; }
AtkObject* AppGetParent(AtkObject* /*object*/) { return nullptr; }
gint AppGetIndexInParent(AtkObject* /*object*/) { return -1; }
gint AppGetNChildren(AtkObject* /*object*/) { return static_cast<gint>(B().windows.size()); }

AtkObject* AppRefChild(AtkObject* /*object*/, gint index) {
  auto& windows = B().windows;
  if (index < 0 || static_cast<size_t>(index) >= windows.size()) return nullptr;
  AtkObject* frame = ObjectFor(*windows[static_cast<size_t>(index)], 0);
  return frame ? ATK_OBJECT(g_object_ref(frame)) : nullptr;
}

AtkStateSet* AppRefStateSet(AtkObject* /*object*/) { return atk_state_set_new(); }

void AppClassInit(gpointer klass, gpointer /*data*/) {
  gParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = AppGetName;
  atk->get_role = AppGetRole;
  atk->get_parent = AppGetParent;
  atk->get_index_in_parent = AppGetIndexInParent;
  atk->get_n_children = AppGetNChildren;
  atk->ref_child = AppRefChild;
  atk->ref_state_set = AppRefStateSet;
}

// One of our object types (the application's, or a node's with its set of interfaces).
GType RegisterObjectType(const char* name, GClassInitFunc classInit) {
  GTypeInfo info{};
  info.class_size = sizeof(VelmoraAccessibleClass);
  info.class_init = classInit;
  info.instance_size = sizeof(VelmoraAccessible);
  info.instance_init = InstanceInit;
  return g_type_register_static(ATK_TYPE_OBJECT, name, &info, GTypeFlags(0));
}

GType AppType() {
  static const GType type = RegisterObjectType("VelmoraAccessibleApplication", AppClassInit);
  return type;
}

// A node.
const gchar* NodeGetName(AtkObject* object) {
  ObjectData& data = Data(object);
  if (const AccessibleNode* node = NodeOf(object)) data.name = Utf8(node->name);
  return data.name.c_str();
}

const gchar* NodeGetDescription(AtkObject* object) {
  ObjectData& data = Data(object);
  if (const AccessibleNode* node = NodeOf(object)) data.description = Utf8(node->description);
  return data.description.c_str();
}

AtkRole NodeGetRole(AtkObject* object) { return Data(object).role; }

AtkObject* NodeGetParent(AtkObject* object) {
  WindowEntry* entry = nullptr;
  const AccessibleNode* node = NodeOf(object, &entry);
  if (!node) return nullptr;
  const int parent = node->parent;
  if (Data(object).id == 0 || parent < 0) return B().root;
  return ObjectFor(*entry, parent);  // unowned: the entry keeps it
}

gint NodeGetIndexInParent(AtkObject* object) {
  WindowEntry* entry = nullptr;
  const AccessibleNode* node = NodeOf(object, &entry);
  if (!node) return -1;
  const int id = Data(object).id;
  if (id == 0 || node->parent < 0) return EntryIndex(entry->handle);
  const AccessibleNode* parent = entry->source->Node(node->parent);
  if (!parent) return -1;
  for (size_t i = 0; i < parent->children.size(); ++i) {
    if (parent->children[i] == id) return static_cast<gint>(i);
  }
  return -1;
}

gint NodeGetNChildren(AtkObject* object) {
  const AccessibleNode* node = NodeOf(object);
  return node ? static_cast<gint>(node->children.size()) : 0;
}

AtkObject* NodeRefChild(AtkObject* object, gint index) {
  WindowEntry* entry = nullptr;
  const AccessibleNode* node = NodeOf(object, &entry);
  if (!node || index < 0 || static_cast<size_t>(index) >= node->children.size()) return nullptr;
  AtkObject* child = ObjectFor(*entry, node->children[static_cast<size_t>(index)]);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

AtkStateSet* NodeRefStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  WindowEntry* entry = nullptr;
  const AccessibleNode* node = NodeOf(object, &entry);
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const uint32_t states = node->states;
  const bool frame = Data(object).id == 0;
  const bool windowShown = IsWindowVisible(entry->handle);
  auto add = [set](AtkStateType state) { atk_state_set_add_state(set, state); };
  if (states & kAccessibleFocusable) add(ATK_STATE_FOCUSABLE);
  if (states & kAccessibleFocused) add(ATK_STATE_FOCUSED);
  if (states & kAccessibleCheckable) add(ATK_STATE_CHECKABLE);
  if (states & kAccessibleChecked) add(ATK_STATE_CHECKED);
  if (!(states & kAccessibleDisabled)) {
    add(ATK_STATE_ENABLED);
    add(ATK_STATE_SENSITIVE);
  }
  if (!(states & kAccessibleInvisible) && (windowShown || !frame)) add(ATK_STATE_VISIBLE);
  if (!(states & kAccessibleInvisible) && windowShown) add(ATK_STATE_SHOWING);
  if (states & kAccessibleDefault) add(ATK_STATE_DEFAULT);
  if (states & kAccessibleSelectable) add(ATK_STATE_SELECTABLE);
  if (states & kAccessibleSelected) add(ATK_STATE_SELECTED);
  if (node->role == AccessibleRole::kEditableText) {
    add(ATK_STATE_SINGLE_LINE);
    add((states & kAccessibleReadOnly) ? ATK_STATE_READ_ONLY : ATK_STATE_EDITABLE);
  } else if (states & kAccessibleReadOnly) {
    add(ATK_STATE_READ_ONLY);
  }
  if (frame) {
    if (WindowActive(*entry, states)) add(ATK_STATE_ACTIVE);
    if (node->role == AccessibleRole::kDialog && GetWindowOwner(entry->handle)) add(ATK_STATE_MODAL);
  } else if (states & kAccessibleActive) {
    add(ATK_STATE_ACTIVE);
  }
  return set;
}

void NodeClassInit(gpointer klass, gpointer /*data*/) {
  gParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = NodeGetName;
  atk->get_description = NodeGetDescription;
  atk->get_role = NodeGetRole;
  atk->get_parent = NodeGetParent;
  atk->get_index_in_parent = NodeGetIndexInParent;
  atk->get_n_children = NodeGetNChildren;
  atk->ref_child = NodeRefChild;
  atk->ref_state_set = NodeRefStateSet;
}

// AtkComponent: client pixels of the window, placed on the screen at the
// window's client origin.
void ComponentGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
  gint ignored = 0;
  if (!x) x = &ignored;
  if (!y) y = &ignored;
  if (!width) width = &ignored;
  if (!height) height = &ignored;
  *x = *y = *width = *height = 0;
  AtkObject* object = ATK_OBJECT(component);
  WindowEntry* entry = nullptr;
  const AccessibleNode* node = NodeOf(object, &entry);
  if (!node) return;
  const PixelRect window = GetWindowRect(entry->handle);
  PixelRect area = node->bounds;
  const int parentId = node->parent;
  if (Data(object).id == 0) area = PixelRect{0, 0, window.right - window.left, window.bottom - window.top};
  *width = area.right - area.left;
  *height = area.bottom - area.top;
  switch (coords) {
    case ATK_XY_WINDOW:
      *x = area.left;
      *y = area.top;
      break;
    case ATK_XY_PARENT:
      if (Data(object).id != 0 && parentId >= 0) {
        const AccessibleNode* parent = entry->source->Node(parentId);
        const PixelRect origin = parent && parentId != 0 ? parent->bounds : PixelRect{};
        *x = area.left - origin.left;
        *y = area.top - origin.top;
        break;
      }
      [[fallthrough]];
    default:  // the screen
      *x = window.left + area.left;
      *y = window.top + area.top;
      break;
  }
}

gboolean ComponentGrabFocus(AtkComponent* component) {
  AtkObject* object = ATK_OBJECT(component);
  WindowEntry* entry = nullptr;
  if (!NodeOf(object, &entry)) return FALSE;
  const int id = Data(object).id;
  if (id == 0) {
    FocusWindow(entry->handle);
    entry->source->RequestFocus(0);
    return TRUE;
  }
  return entry->source->RequestFocus(id) ? TRUE : FALSE;
}

AtkLayer ComponentGetLayer(AtkComponent* component) {
  return Data(ATK_OBJECT(component)).id == 0 ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer /*data*/) {
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = ComponentGetExtents;
  component->grab_focus = ComponentGrabFocus;
  component->get_layer = ComponentGetLayer;
}

// AtkAction: the node's default action.
gint ActionGetNActions(AtkAction* action) {
  const AccessibleNode* node = NodeOf(ATK_OBJECT(action));
  return node && ActionName(node->action) ? 1 : 0;
}

gboolean ActionDoAction(AtkAction* action, gint index) {
  AtkObject* object = ATK_OBJECT(action);
  WindowEntry* entry = nullptr;
  if (index != 0 || !NodeOf(object, &entry)) return FALSE;
  return entry->source->RequestDefaultAction(Data(object).id) ? TRUE : FALSE;
}

const gchar* ActionGetName(AtkAction* action, gint index) {
  const AccessibleNode* node = index == 0 ? NodeOf(ATK_OBJECT(action)) : nullptr;
  return node ? ActionName(node->action) : nullptr;
}

const gchar* ActionGetDescription(AtkAction* /*action*/, gint /*index*/) { return ""; }

void ActionInit(gpointer iface, gpointer /*data*/) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->get_n_actions = ActionGetNActions;
  action->do_action = ActionDoAction;
  action->get_name = ActionGetName;
  action->get_localized_name = ActionGetName;
  action->get_description = ActionGetDescription;
}

// AtkValue: a progress bar's value and range (read only).
void ValueRead(AtkValue* value, double& current, double& minimum, double& maximum) {
  current = minimum = maximum = 0;
  if (const AccessibleNode* node = NodeOf(ATK_OBJECT(value))) {
    current = node->value;
    minimum = node->minimum;
    maximum = node->maximum;
  }
}

void ValueGetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
  double now = 0, minimum = 0, maximum = 0;
  ValueRead(value, now, minimum, maximum);
  if (current) *current = now;
  if (text) *text = nullptr;
}

AtkRange* ValueGetRange(AtkValue* value) {
  double now = 0, minimum = 0, maximum = 0;
  ValueRead(value, now, minimum, maximum);
  return atk_range_new(minimum, maximum, nullptr);
}

gdouble ValueGetIncrement(AtkValue* /*value*/) { return 0; }

void SetDouble(GValue* target, double number) {
  if (G_IS_VALUE(target)) g_value_unset(target);
  g_value_init(target, G_TYPE_DOUBLE);
  g_value_set_double(target, number);
}

// The interface before ATK 2.12, still read by parts of the bridge.
void ValueGetCurrent(AtkValue* value, GValue* target) {
  double now = 0, minimum = 0, maximum = 0;
  ValueRead(value, now, minimum, maximum);
  SetDouble(target, now);
}

void ValueGetMinimum(AtkValue* value, GValue* target) {
  double now = 0, minimum = 0, maximum = 0;
  ValueRead(value, now, minimum, maximum);
  SetDouble(target, minimum);
}

void ValueGetMaximum(AtkValue* value, GValue* target) {
  double now = 0, minimum = 0, maximum = 0;
  ValueRead(value, now, minimum, maximum);
  SetDouble(target, maximum);
}

void ValueGetMinimumIncrement(AtkValue* /*value*/, GValue* target) { SetDouble(target, 0); }

void ValueInit(gpointer iface, gpointer /*data*/) {
  auto* value = static_cast<AtkValueIface*>(iface);
  value->get_value_and_text = ValueGetValueAndText;
  value->get_range = ValueGetRange;
  value->get_increment = ValueGetIncrement;
  value->get_current_value = ValueGetCurrent;
  value->get_minimum_value = ValueGetMinimum;
  value->get_maximum_value = ValueGetMaximum;
  value->get_minimum_increment = ValueGetMinimumIncrement;
}

// AtkText: an editable text's contents (offsets count characters, as
// wchar_t does here).
std::wstring TextOf(AtkText* text) {
  const AccessibleNode* node = NodeOf(ATK_OBJECT(text));
  return node ? node->text : std::wstring();
}

gchar* TextGetText(AtkText* text, gint start, gint end) {
  const std::wstring contents = TextOf(text);
  const auto size = static_cast<gint>(contents.size());
  if (end < 0 || end > size) end = size;
  if (start < 0) start = 0;
  if (start > end) start = end;
  return g_strdup(Utf8(contents.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))).c_str());
}

gint TextGetCharacterCount(AtkText* text) { return static_cast<gint>(TextOf(text).size()); }

gunichar TextGetCharacterAtOffset(AtkText* text, gint offset) {
  const std::wstring contents = TextOf(text);
  if (offset < 0 || static_cast<size_t>(offset) >= contents.size()) return 0;
  return static_cast<gunichar>(contents[static_cast<size_t>(offset)]);
}

gint TextGetCaretOffset(AtkText* text) { return TextGetCharacterCount(text); }

gint TextGetNSelections(AtkText* /*text*/) { return 0; }

void TextInit(gpointer iface, gpointer /*data*/) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = TextGetText;
  text->get_character_count = TextGetCharacterCount;
  text->get_character_at_offset = TextGetCharacterAtOffset;
  text->get_caret_offset = TextGetCaretOffset;
  text->get_n_selections = TextGetNSelections;
}

GType NodeType(unsigned with) {
  static GType types[kTypeCount] = {};
  with %= kTypeCount;
  if (types[with]) return types[with];
  const std::string name = "VelmoraAccessibleNode" + std::to_string(with);
  const GType type = RegisterObjectType(name.c_str(), NodeClassInit);
  auto add = [type](GType interface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, interface, &info);
  };
  add(ATK_TYPE_COMPONENT, ComponentInit);
  if (with & kWithAction) add(ATK_TYPE_ACTION, ActionInit);
  if (with & kWithValue) add(ATK_TYPE_VALUE, ValueInit);
  if (with & kWithText) add(ATK_TYPE_TEXT, TextInit);
  if (with & kWithWindow) add(ATK_TYPE_WINDOW, nullptr);
  types[with] = type;
  return type;
}

// ---------------------------------------------------------------------------
// Objects and events

AtkObject* ObjectFor(WindowEntry& entry, int id, bool create) {
  if (id < 0) return nullptr;
  const auto found = entry.objects.find(id);
  if (found != entry.objects.end()) return found->second;
  if (!create) return nullptr;
  const AccessibleNode* node = entry.source->Node(id);
  if (!node) return nullptr;
  unsigned with = 0;
  if (id == 0) with |= kWithWindow;
  if (ActionName(node->action)) with |= kWithAction;
  if (node->hasRange) with |= kWithValue;
  if (node->role == AccessibleRole::kEditableText) with |= kWithText;
  AtkObject* object = ATK_OBJECT(g_object_new(NodeType(with), nullptr));
  ObjectData& data = Data(object);
  data.window = entry.handle;
  data.id = id;
  data.role = RoleOf(node->role);
  data.text = node->text;
  object->role = data.role;
  entry.objects[id] = object;
  return object;
}

bool WindowActive(const WindowEntry& entry, uint32_t node0States) {
  return IsWindowVisible(entry.handle) && (entry.keyboardFocus || (node0States & kAccessibleActive));
}

// Announces the frame's activation when it changed.
void UpdateActive(WindowEntry& entry) {
  const AccessibleNode* node = entry.source->Node(0);
  const bool active = node && WindowActive(entry, node->states);
  if (active == entry.active) return;
  entry.active = active;
  AtkObject* frame = ObjectFor(entry, 0, false);
  if (!frame) return;
  atk_object_notify_state_change(frame, ATK_STATE_ACTIVE, active);
  g_signal_emit_by_name(frame, active ? "activate" : "deactivate");
}

// The object is gone for good: clients hear "defunct", we let go of it.
void Retire(WindowEntry& entry, int id) {
  const auto found = entry.objects.find(id);
  if (found == entry.objects.end()) return;
  AtkObject* object = found->second;
  entry.objects.erase(found);
  Data(object).defunct = true;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

// Lets go of the objects whose nodes are gone.
void RetireVanished(WindowEntry& entry) {
  std::vector<int> gone;
  for (const auto& item : entry.objects) {
    if (item.first != 0 && !entry.source->Node(item.first)) gone.push_back(item.first);
  }
  for (int id : gone) Retire(entry, id);
  if (entry.focused >= 0 && !entry.objects.count(entry.focused)) entry.focused = -1;
}

void RemoveEntry(WindowHandle window) {
  Bridge& bridge = B();
  const int index = EntryIndex(window);
  if (index < 0) return;
  std::unique_ptr<WindowEntry> entry = std::move(bridge.windows[static_cast<size_t>(index)]);
  bridge.windows.erase(bridge.windows.begin() + index);
  for (auto it = bridge.pending.begin(); it != bridge.pending.end();) {
    it = it->window == window ? bridge.pending.erase(it) : it + 1;
  }
  // From here on every object of the window answers "defunct".
  for (auto& item : entry->objects) Data(item.second).defunct = true;
  if (AtkObject* frame = ObjectFor(*entry, 0, false)) {
    if (entry->active) {
      atk_object_notify_state_change(frame, ATK_STATE_ACTIVE, FALSE);
      g_signal_emit_by_name(frame, "deactivate");
    }
    if (entry->shown) g_signal_emit_by_name(frame, "destroy");
    g_signal_emit_by_name(bridge.root, "children-changed::remove", static_cast<guint>(index), frame);
  }
  for (auto& item : entry->objects) {
    atk_object_notify_state_change(item.second, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(item.second);
  }
}

AtkRectangle ScreenRect(AtkObject* object) {
  AtkRectangle rect{0, 0, 0, 0};
  atk_component_get_extents(ATK_COMPONENT(object), &rect.x, &rect.y, &rect.width, &rect.height, ATK_XY_SCREEN);
  return rect;
}

void AnnounceStates(WindowEntry& entry, AtkObject* object, const AccessibleNode& node, uint32_t changed) {
  const uint32_t states = node.states;
  const bool editable = node.role == AccessibleRole::kEditableText;
  const int id = Data(object).id;
  auto say = [object](AtkStateType state, bool on) { atk_object_notify_state_change(object, state, on); };
  if (changed & kAccessibleFocusable) say(ATK_STATE_FOCUSABLE, states & kAccessibleFocusable);
  if (changed & kAccessibleFocused) {
    const bool focused = states & kAccessibleFocused;
    say(ATK_STATE_FOCUSED, focused);
    if (focused) entry.focused = id;
    else if (entry.focused == id) entry.focused = -1;
  }
  if (changed & kAccessibleCheckable) say(ATK_STATE_CHECKABLE, states & kAccessibleCheckable);
  if (changed & kAccessibleChecked) say(ATK_STATE_CHECKED, states & kAccessibleChecked);
  if (changed & kAccessibleDisabled) {
    say(ATK_STATE_ENABLED, !(states & kAccessibleDisabled));
    say(ATK_STATE_SENSITIVE, !(states & kAccessibleDisabled));
  }
  if (changed & kAccessibleInvisible) {
    say(ATK_STATE_VISIBLE, !(states & kAccessibleInvisible));
    if (IsWindowVisible(entry.handle)) say(ATK_STATE_SHOWING, !(states & kAccessibleInvisible));
  }
  if (changed & kAccessibleDefault) say(ATK_STATE_DEFAULT, states & kAccessibleDefault);
  if (changed & kAccessibleSelectable) say(ATK_STATE_SELECTABLE, states & kAccessibleSelectable);
  if (changed & kAccessibleSelected) say(ATK_STATE_SELECTED, states & kAccessibleSelected);
  if (changed & kAccessibleReadOnly) {
    say(ATK_STATE_READ_ONLY, states & kAccessibleReadOnly);
    if (editable) say(ATK_STATE_EDITABLE, !(states & kAccessibleReadOnly));
  }
  if (changed & kAccessibleActive) {
    if (id == 0) UpdateActive(entry);
    else say(ATK_STATE_ACTIVE, states & kAccessibleActive);
  }
}

void AnnounceFocus(WindowEntry& entry, int id) {
  if (entry.focused != id) {
    if (AtkObject* old = ObjectFor(entry, entry.focused, false)) {
      atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    }
  }
  entry.focused = id;
  AtkObject* object = ObjectFor(entry, id);
  if (!object) return;
  atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
  // The bridge still forwards ATK's focus tracker as the "focus:" event.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  atk_focus_tracker_notify(object);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void AnnounceValue(AtkObject* object, const AccessibleNode& node) {
  ObjectData& data = Data(object);
  if (ATK_IS_TEXT(object) && node.text != data.text) {
    const std::string before = Utf8(data.text);
    const std::string after = Utf8(node.text);
    const auto removed = static_cast<gint>(data.text.size());
    const auto inserted = static_cast<gint>(node.text.size());
    data.text = node.text;
    if (removed > 0) g_signal_emit_by_name(object, "text-remove", 0, removed, before.c_str());
    if (inserted > 0) g_signal_emit_by_name(object, "text-insert", 0, inserted, after.c_str());
  }
  if (ATK_IS_VALUE(object)) {
    const double value = node.value;
    g_object_notify(G_OBJECT(object), "accessible-value");
    g_signal_emit_by_name(object, "value-changed", value, static_cast<const gchar*>(nullptr));
  }
}

// ---------------------------------------------------------------------------
// Start

AtkObject* UtilGetRoot() { return B().root; }
const gchar* UtilGetToolkitName() { return "Velmora"; }
const gchar* UtilGetToolkitVersion() { return "1.0"; }

// GLib's messages (the bridge's warnings) go to the debug output.
void LogToDebugOutput(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer /*data*/) {
  if (level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) return;
  std::string record = "accessibility: ";
  if (domain) record += std::string(domain) + ": ";
  if (message) record += message;
  DebugOutput(MultiByteToWide(record, kCodePageUtf8));
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool StartBridge() {
  Bridge& bridge = B();
  if (bridge.running) return true;
  if (bridge.tried) return false;
  bridge.tried = true;
  // Only where a bus can be there: no attempt (and no wait, no warning) elsewhere.
  if (!Set("DBUS_SESSION_BUS_ADDRESS") && !Set("AT_SPI_BUS_ADDRESS")) return false;
  const char* noBridge = std::getenv("NO_AT_BRIDGE");
  if (noBridge && std::strcmp(noBridge, "1") == 0) return false;

  g_log_set_default_handler(LogToDebugOutput, nullptr);
  if (!bridge.root) {
    const char* program = g_get_prgname();
    if (!program) program = program_invocation_short_name;
    bridge.applicationName = program && *program ? program : "velmora";
    // Every type and interface (with its signals) exists before the
    // bridge looks for them by name.
    for (unsigned with = 0; with < kTypeCount; ++with) g_type_class_ref(NodeType(with));
    auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = UtilGetRoot;
    util->get_toolkit_name = UtilGetToolkitName;
    util->get_toolkit_version = UtilGetToolkitVersion;
    bridge.root = ATK_OBJECT(g_object_new(AppType(), nullptr));
    bridge.root->role = ATK_ROLE_APPLICATION;
  }
  std::string argument0 = bridge.applicationName;
  char* arguments[] = {argument0.data(), nullptr};
  char** argv = arguments;
  int argc = 1;
  bridge.running = atk_bridge_adaptor_init(&argc, &argv) == 0;
  return bridge.running;
}

// What the owner and the window system told us, announced on the loop's turn.
void AnnounceAdded(WindowEntry& entry) {
  const int index = EntryIndex(entry.handle);
  AtkObject* frame = ObjectFor(entry, 0);
  if (index < 0 || !frame) return;
  g_signal_emit_by_name(B().root, "children-changed::add", static_cast<guint>(index), frame);
  if (entry.shown) g_signal_emit_by_name(frame, "create");
  UpdateActive(entry);
}

void AnnounceShown(WindowEntry& entry, bool shown) {
  if (entry.shown == shown) return;
  entry.shown = shown;
  if (AtkObject* frame = ObjectFor(entry, 0)) {
    atk_object_notify_state_change(frame, ATK_STATE_VISIBLE, shown);
    atk_object_notify_state_change(frame, ATK_STATE_SHOWING, shown);
    if (shown) g_signal_emit_by_name(frame, "create");
  }
  UpdateActive(entry);
}

void AnnounceMoved(WindowEntry& entry) {
  AtkObject* frame = ObjectFor(entry, 0, false);
  if (!frame) return;
  AtkRectangle rect = ScreenRect(frame);
  g_signal_emit_by_name(frame, "bounds-changed", &rect);
}

void AnnounceEvent(WindowEntry& entry, const AccessibleEvent& event) {
  switch (event.kind) {
    case AccessibleEventKind::kFocus:
      AnnounceFocus(entry, event.id);
      return;
    case AccessibleEventKind::kShow: {
      AtkObject* parent = ObjectFor(entry, event.parent, false);
      if (!parent) return;  // no client has seen the parent: nothing to tell
      AtkObject* child = ObjectFor(entry, event.id);
      if (!child) return;
      int index = event.index;
      if (index < 0) index = atk_object_get_index_in_parent(child);
      g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(index < 0 ? 0 : index), child);
      return;
    }
    case AccessibleEventKind::kHide: {
      AtkObject* parent = ObjectFor(entry, event.parent, false);
      AtkObject* child = ObjectFor(entry, event.id, false);
      if (parent && child) {
        g_signal_emit_by_name(parent, "children-changed::remove",
                              static_cast<guint>(event.index < 0 ? 0 : event.index), child);
      }
      RetireVanished(entry);
      return;
    }
    default:
      break;
  }
  AtkObject* object = ObjectFor(entry, event.id, false);
  if (!object) return;  // never reached by a client
  const AccessibleNode* found = entry.source->Node(event.id);
  if (!found) {
    RetireVanished(entry);
    return;
  }
  const AccessibleNode node = *found;  // the signals below ask the source again
  switch (event.kind) {
    case AccessibleEventKind::kNameChange:
      g_object_notify(G_OBJECT(object), "accessible-name");
      break;
    case AccessibleEventKind::kDescriptionChange:
      g_object_notify(G_OBJECT(object), "accessible-description");
      break;
    case AccessibleEventKind::kStateChange:
      AnnounceStates(entry, object, node, event.changedStates);
      break;
    case AccessibleEventKind::kValueChange:
      AnnounceValue(object, node);
      break;
    case AccessibleEventKind::kBoundsChange: {
      AtkRectangle rect = ScreenRect(object);
      g_signal_emit_by_name(object, "bounds-changed", &rect);
      break;
    }
    default:
      break;
  }
}

void AnnouncePending() {
  Bridge& bridge = B();
  while (!bridge.pending.empty()) {
    const Pending pending = bridge.pending.front();
    bridge.pending.pop_front();
    WindowEntry* entry = FindEntry(pending.window);
    if (!entry) continue;
    switch (pending.kind) {
      case Pending::Kind::kAdded: AnnounceAdded(*entry); break;
      case Pending::Kind::kEvent: AnnounceEvent(*entry, pending.event); break;
      case Pending::Kind::kShown: AnnounceShown(*entry, pending.on); break;
      case Pending::Kind::kFocused:
        entry->keyboardFocus = pending.on;
        UpdateActive(*entry);
        break;
      case Pending::Kind::kMoved: AnnounceMoved(*entry); break;
    }
  }
}

void Queue(Pending::Kind kind, WindowHandle window, bool on = false) {
  if (!B().running || !FindEntry(window)) return;
  Pending pending;
  pending.kind = kind;
  pending.window = window;
  pending.on = on;
  B().pending.push_back(pending);
}

}  // namespace

namespace SdlBackend {

bool AccessibilityBridgeRunning() { return B().running; }

void DispatchAccessibilityBridge() {
  if (!B().running) return;
  AnnouncePending();
  // Until idle, with a bound in case something keeps itself busy.
  for (int turn = 0; turn < 256 && g_main_context_iteration(nullptr, FALSE); ++turn) {
  }
}

void AccessibilityWindowShown(WindowHandle window, bool shown) { Queue(Pending::Kind::kShown, window, shown); }

void AccessibilityWindowFocused(WindowHandle window, bool focused) {
  Queue(Pending::Kind::kFocused, window, focused);
}

void AccessibilityWindowMoved(WindowHandle window) { Queue(Pending::Kind::kMoved, window); }

void AccessibilityWindowDestroyed(WindowHandle window) {
  if (B().running) RemoveEntry(window);
}

void StopAccessibilityBridge() {
  Bridge& bridge = B();
  while (!bridge.windows.empty()) RemoveEntry(bridge.windows.front()->handle);
  bridge.pending.clear();
  if (bridge.running) {
    DispatchAccessibilityBridge();
    atk_bridge_adaptor_cleanup();
  }
  bridge.running = false;
  bridge.tried = false;
}

}  // namespace SdlBackend

void SetAccessibleSource(WindowHandle window, IAccessibleSource* source) {
  Bridge& bridge = B();
  // Taking a tree away (or replacing it) is immediate: the old source may
  // be gone right after, and nothing below asks it.
  if (bridge.running) RemoveEntry(window);
  if (!source || !IsWindow(window) || !StartBridge()) return;
  auto entry = std::make_unique<WindowEntry>();
  entry->handle = window;
  entry->source = source;
  entry->shown = IsWindowVisible(window);
  entry->keyboardFocus = GetFocusedWindow() == window;
  bridge.windows.push_back(std::move(entry));
  Queue(Pending::Kind::kAdded, window);
}

void RaiseAccessibleEvent(WindowHandle window, const AccessibleEvent& event) {
  if (!B().running || !FindEntry(window)) return;
  Pending pending;
  pending.window = window;
  pending.event = event;
  B().pending.push_back(pending);
}

bool AccessibilityClientsPresent() { return B().running; }

bool GetHighContrastColors(HighContrastColors&) { return false; }  // no such system mode here

}  // namespace Platform
