// What assistive technology (screen readers, magnifiers, test clients) sees
// of a skinned window. The window's owner keeps a tree of accessible nodes
// that mirrors its visible controls and hands it to the window system with
// SetAccessibleSource; the system's bridge (IAccessible on Windows, AT-SPI
// through ATK elsewhere) answers clients from it and turns the owner's
// RaiseAccessibleEvent calls into the system's events.
// Limits: the UI thread only, like every window call. A bridge never acts on
// a control directly: actions and focus requests go back through the source,
// which carries them out on the window's next turn of its message loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace Platform {

enum class AccessibleRole : uint8_t {
  kWindow,        // a top-level window (the node with id 0)
  kDialog,        // a prompt (the node with id 0)
  kPushButton,
  kCheckBox,
  kRadioButton,   // an option of a group
  kEditableText,
  kProgressBar,
  kStaticText,
  kGraphic,       // an image with a name
  kLink,
  kList,          // a drop-down list of choices
  kListItem,
};

// State bits of a node.
constexpr uint32_t kAccessibleFocusable = 1u << 0;
constexpr uint32_t kAccessibleFocused = 1u << 1;
constexpr uint32_t kAccessibleCheckable = 1u << 2;
constexpr uint32_t kAccessibleChecked = 1u << 3;
constexpr uint32_t kAccessibleDisabled = 1u << 4;
constexpr uint32_t kAccessibleInvisible = 1u << 5;  // in the tree but hidden (e.g. a hint not shown yet)
constexpr uint32_t kAccessibleDefault = 1u << 6;    // the button Enter presses
constexpr uint32_t kAccessibleSelectable = 1u << 7;
constexpr uint32_t kAccessibleSelected = 1u << 8;
constexpr uint32_t kAccessibleReadOnly = 1u << 9;
constexpr uint32_t kAccessibleActive = 1u << 10;  // the window is the active one

// The default action's name, as clients show it.
enum class AccessibleAction : uint8_t { kNone, kPress, kToggle, kSelect };

struct AccessibleNode {
  int id = 0;       // stable for the life of what it mirrors, never reused; 0 is the window
  int parent = -1;  // -1 for the window
  std::vector<int> children;  // in visual order (rows top to bottom, then left to right)
  AccessibleRole role = AccessibleRole::kStaticText;
  std::wstring name;
  std::wstring description;
  uint32_t states = 0;
  PixelRect bounds;  // client pixels of the node's window
  AccessibleAction action = AccessibleAction::kNone;
  // A progress bar's value and range.
  bool hasRange = false;
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  // An editable text's contents.
  std::wstring text;
};

// The owner's side of a window's tree.
class IAccessibleSource {
 public:
  virtual ~IAccessibleSource() = default;
  // The node as it is now; null for an id that is gone. The pointer holds
  // until the next call into the source or the next message dispatched.
  virtual const AccessibleNode* Node(int id) = 0;
  // Queue the node's default action / a focus move for the window's next
  // turn; false when the node is gone, disabled or has no such thing.
  virtual bool RequestDefaultAction(int id) = 0;
  virtual bool RequestFocus(int id) = 0;
};

enum class AccessibleEventKind : uint8_t {
  kFocus,           // `id` got the keyboard focus
  kNameChange,
  kDescriptionChange,
  kStateChange,     // `changedStates` says which bits flipped
  kValueChange,     // a progress value or an edit's text
  kBoundsChange,
  kShow,            // `id` joined its parent's children (at `index`)
  kHide,            // `id` left its parent's children (it may be gone already)
};
// Windows themselves (shown, hidden, destroyed; a dialog's start and end)
// are the bridge's to announce: it sees them happen.

struct AccessibleEvent {
  AccessibleEventKind kind = AccessibleEventKind::kFocus;
  int id = 0;
  int parent = -1;   // kShow, kHide
  int index = -1;    // kShow: position among the parent's children
  uint32_t changedStates = 0;
};

// Gives the window its tree (null takes it away; done before the window is
// destroyed). The source must outlive its registration. The window's owner
// registers right after creation, while the window is still hidden.
void SetAccessibleSource(WindowHandle window, IAccessibleSource* source);
// Tells clients about a change of the window's tree.
void RaiseAccessibleEvent(WindowHandle window, const AccessibleEvent& event);
// True once an assistive client can be reading (Windows: a client asked a
// window for its object; elsewhere: the accessibility bus is connected).
// Owners may skip keeping their trees current until then.
bool AccessibilityClientsPresent();

// Colours the user asked the system for (Windows' high-contrast mode):
// text, its background, and the highlight used for the focus ring, as
// 0xAARRGGBB. False when the mode is off (always, where there is none).
struct HighContrastColors {
  uint32_t text = 0;
  uint32_t background = 0;
  uint32_t highlight = 0;
};
bool GetHighContrastColors(HighContrastColors& colors);

}  // namespace Platform
