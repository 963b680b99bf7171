// The other side of platform/accessibility.h, for tests: a client that
// reads a window (of any process) the way assistive technology does,
// through the system's accessibility interface, and watches the system's
// accessibility events. Windows only (MSAA); not part of the product.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/window_system.h"

namespace Platform {

// The visible top-level window with this title (and class, unless empty)
// in any process; 0 when there is none.
WindowHandle FindTopLevelWindow(const std::wstring& className, const std::wstring& title);

// One element as a client reads it, in our terms: the system's role and
// state values translated back (an unknown role leaves `knownRole` false).
struct AccessibleElement {
  int id = 0;  // the child id; 0 is the window
  std::wstring name;
  std::wstring description;
  std::wstring value;
  std::wstring defaultAction;
  AccessibleRole role = AccessibleRole::kWindow;
  bool knownRole = false;
  uint32_t states = 0;   // kAccessible* bits
  PixelRect screenBounds;  // screen pixels
};

enum class AccessibleDirection : uint8_t { kFirstChild, kLastChild, kNext, kPrevious };

class AccessibilityClient {
 public:
  // The client object of `window` (AccessibleObjectFromWindow, OBJID_CLIENT).
  explicit AccessibilityClient(WindowHandle window);
  ~AccessibilityClient();
  AccessibilityClient(const AccessibilityClient&) = delete;
  AccessibilityClient& operator=(const AccessibilityClient&) = delete;

  bool Connected() const;
  // Each call asks the object afresh; false (or empty, or -1) when it fails,
  // e.g. once the object is disconnected.
  bool Read(int id, AccessibleElement& element);
  // The children as AccessibleChildren enumerates them, each read.
  std::vector<AccessibleElement> Children();
  bool ChildCount(long& count);
  bool DoDefaultAction(int id);
  bool TakeFocus(int id);
  int HitTest(int screenX, int screenY);  // -1: outside the window
  int Focus();                            // -1: nothing focused
  int Navigate(int from, AccessibleDirection direction);  // -1: nothing there
  // The window object the client object names as its parent.
  bool HasParent();

 private:
  class Impl;  // the apartment and the object
  std::unique_ptr<Impl> impl_;
};

// The accessibility events of the system (object events for a window's
// client object, dialog start and end) while it lives; delivered on this
// thread as it takes its messages.
struct ObservedAccessibleEvent {
  std::string what;  // "focus", "name", "description", "state", "value", "location",
                     // "show", "hide", "dialog-start", "dialog-end"
  WindowHandle window = 0;
  int id = 0;
};

class AccessibleEventWatch {
 public:
  AccessibleEventWatch();  // one at a time per process
  ~AccessibleEventWatch();
  AccessibleEventWatch(const AccessibleEventWatch&) = delete;
  AccessibleEventWatch& operator=(const AccessibleEventWatch&) = delete;
  bool Watching() const;
  // Takes this thread's pending messages, with which events of other
  // processes arrive; then the events so far.
  std::vector<ObservedAccessibleEvent> Events() const;

 private:
  void* hook_ = nullptr;
};

}  // namespace Platform
