// The Windows accessibility bridge as a client sees it, in one process: a
// real window with a small hand-made tree, read through the system's
// client calls (oleacc's AccessibleObjectFromWindow, AccessibleChildren,
// IAccessible) and its WinEvents.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/accessibility_client.h"
#include "platform/window_system.h"

namespace {

using namespace Platform;

// Passes every message to the default procedure, so the window adds no behaviour of its own and
// only the attached accessible source shapes what clients see.
class PlainProcedure : public IWindowProcedure {
 public:
  intptr_t WindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) override {
    return DefWindowProc(window, message, wParam, lParam);
  }
};

// A tree kept by hand; requests are recorded, refused for disabled nodes
// and nodes without an action.
class TinySource : public IAccessibleSource {
 public:
  // Looks the id up in the map; an id never added gives null, which both request methods below
  // treat as a refusal.
  const AccessibleNode* Node(int id) override {
    const auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
  }
  // Refuses a missing node, a disabled one or one whose action is kNone; only an accepted request
  // is appended to requests, so a test can compare the exact sequence the bridge forwarded.
  bool RequestDefaultAction(int id) override {
    const AccessibleNode* node = Node(id);
    if (!node || (node->states & kAccessibleDisabled) || node->action == AccessibleAction::kNone) return false;
    requests.emplace_back("action", id);
    return true;
  }
  // Accepts only an existing node carrying kAccessibleFocusable and records it as a focus request;
  // other states are not looked at.
  bool RequestFocus(int id) override {
    const AccessibleNode* node = Node(id);
    if (!node || !(node->states & kAccessibleFocusable)) return false;
    requests.emplace_back("focus", id);
    return true;
  }
  // The parent must be added before its children: the id is appended to nodes[parent] first, and
  // adding the parent later would replace that entry, children list included. Children keep the
  // order of the Add calls, not id order.
  void Add(AccessibleNode node) {
    if (node.parent >= 0) nodes[node.parent].children.push_back(node.id);
    nodes[node.id] = std::move(node);
  }

  // Keyed by id; tests edit entries here directly to change states and values while a client is
  // connected.
  std::map<int, AccessibleNode> nodes;
  // Each accepted request as its kind, "action" or "focus", and the node id, in arrival order.
  std::vector<std::pair<std::string, int>> requests;
};

// Fills only the common fields; range, value and text are set by callers afterwards, and action
// defaults to kNone, so such a node refuses default actions.
AccessibleNode MakeNode(int id, int parent, AccessibleRole role, std::wstring name, uint32_t states, PixelRect bounds,
                        AccessibleAction action = AccessibleAction::kNone) {
  AccessibleNode node;
  node.id = id;
  node.parent = parent;
  node.role = role;
  node.name = std::move(name);
  node.states = states;
  node.bounds = bounds;
  node.action = action;
  return node;
}

// A 300×200 window: a button, a check box, a progress bar, a list with two
// items (the second hidden) and a disabled edit; ids out of order on purpose.
void FillForm(TinySource& source, AccessibleRole windowRole = AccessibleRole::kWindow) {
  // The root has id 0 and parent -1 and stands for the window object itself; the focusable and
  // focused states the first test expects on it are not among these states.
  source.Add(MakeNode(0, -1, windowRole, L"Setup", kAccessibleActive, PixelRect{0, 0, 300, 200}));
  // The root's children are added as 3, 7, 5, 9, 4, and the tests expect that order back, not
  // sorted ids.
  source.Add(MakeNode(3, 0, AccessibleRole::kPushButton, L"Install", kAccessibleFocusable | kAccessibleDefault,
                      PixelRect{10, 20, 110, 50}, AccessibleAction::kPress));
  source.Add(MakeNode(7, 0, AccessibleRole::kCheckBox, L"Agree",
                      kAccessibleFocusable | kAccessibleFocused | kAccessibleCheckable | kAccessibleChecked,
                      PixelRect{10, 60, 110, 80}, AccessibleAction::kToggle));
  // Range 0..200 with value 84 reads as 42% to clients, since 84/200 = 0.42; a later value of 200
  // reads as 100%.
  AccessibleNode progress = MakeNode(5, 0, AccessibleRole::kProgressBar, L"Progress", 0, PixelRect{10, 90, 290, 100});
  progress.hasRange = true;
  progress.minimum = 0;
  progress.maximum = 200;
  progress.value = 84;
  source.Add(progress);
  // The list is focusable, so TakeFocus(9) is accepted; its items come right after it in the
  // client's flat child list.
  source.Add(MakeNode(9, 0, AccessibleRole::kList, L"Choices", kAccessibleFocusable, PixelRect{150, 20, 290, 80}));
  source.Add(MakeNode(11, 9, AccessibleRole::kListItem, L"A", kAccessibleSelectable | kAccessibleSelected,
                      PixelRect{150, 20, 290, 40}, AccessibleAction::kSelect));
  // B is invisible, so a hit test inside its rectangle falls through to the list beneath: (160,45)
  // gives 9.
  source.Add(MakeNode(12, 9, AccessibleRole::kListItem, L"B", kAccessibleSelectable | kAccessibleInvisible,
                      PixelRect{150, 40, 290, 60}, AccessibleAction::kSelect));
  // Disabled and read-only with no action: DoDefaultAction(4) fails, and its text is reported as
  // the element's value.
  AccessibleNode edit = MakeNode(4, 0, AccessibleRole::kEditableText, L"Folder",
                                 kAccessibleFocusable | kAccessibleDisabled | kAccessibleReadOnly,
                                 PixelRect{10, 150, 290, 170});
  edit.text = L"C:\\Program Files\\Velmora";
  source.Add(edit);
}

// Each test opens native windows through Open; TearDown detaches every source and destroys every
// window, while the window system lives for the whole suite.
class AccessibilityBridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitWindowSystem()); }
  static void TearDownTestSuite() { ShutdownWindowSystem(); }

  // A shown window with `source` as its tree.
  WindowHandle Open(IAccessibleSource& source, bool show = true) {
    WindowCreateParams params;
    params.title = L"Accessibility bridge test";
    // 300 by 200 to match the root's bounds in FillForm.
    params.width = 300;
    params.height = 200;
    const WindowHandle window = CreateNativeWindow(params, &procedure_);
    EXPECT_NE(window, 0u);
    windows_.push_back(window);
    // The source is attached before showing, so a client connecting right after Open already sees
    // the tree; show=false lets a test show the window later and observe the events that causes.
    SetAccessibleSource(window, &source);
    if (show) ShowNativeWindow(window, true, true);
    return window;
  }
  void Close(WindowHandle window) {
    // Detaches the source before destroying the window.
    SetAccessibleSource(window, nullptr);
    DestroyNativeWindow(window);
  }
  void TearDown() override {
    for (const WindowHandle window : windows_) Close(window);
  }
  // Takes messages (and with them WinEvents) until `done` or 10 s.
  static bool PumpUntil(const std::function<bool()>& done) {
    // Polls rather than blocks: each pass drains every queued message with PeekMessage, which is
    // also how WinEvents reach the watch, then checks done again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Message message;
      while (PeekMessage(message)) DispatchMessage(message);
    }
    return true;
  }

  // One procedure object serves every window this fixture opens.
  PlainProcedure procedure_;
  // Every window Open made, so TearDown closes it even when a test stopped at a failed assertion.
  std::vector<WindowHandle> windows_;
};

TEST_F(AccessibilityBridgeTest, ClientsReadTheTreeInItsOrderWithRolesStatesValuesAndScreenPlaces) {
  TinySource source;
  FillForm(source);
  const WindowHandle window = Open(source);
  AccessibilityClient client(window);
  // A connected client counts as present, so AccessibilityClientsPresent is expected true from
  // here on.
  ASSERT_TRUE(client.Connected());
  EXPECT_TRUE(AccessibilityClientsPresent());

  AccessibleElement self;
  ASSERT_TRUE(client.Read(0, self));
  EXPECT_EQ(self.name, L"Setup");
  EXPECT_TRUE(self.knownRole);
  EXPECT_EQ(self.role, AccessibleRole::kWindow);
  EXPECT_EQ(self.states & (kAccessibleFocusable | kAccessibleFocused | kAccessibleInvisible),
            kAccessibleFocusable | kAccessibleFocused);
  // The window object has a parent in the system's hierarchy even though the root node's parent is
  // -1.
  EXPECT_TRUE(client.HasParent());

  // A borderless window: its client area starts at the window's corner.
  const PixelRect frame = GetWindowRect(window);
  EXPECT_EQ(self.screenBounds.left, frame.left);
  EXPECT_EQ(self.screenBounds.top, frame.top);
  // Only the width is multiplied by WindowScale; the child places below add unscaled node bounds
  // to the frame corner.
  EXPECT_EQ(self.screenBounds.right - self.screenBounds.left, 300 * WindowScale());

  // Listed in the order Children must return: items 11 and 12 follow their list 9 and come before
  // 4, so descendants are flattened depth first. Node 7 keeps checked but not checkable in its
  // reported states.
  const struct {
    int id;
    const wchar_t* name;
    AccessibleRole role;
    uint32_t states;
    const wchar_t* value;
    const wchar_t* action;
  } expected[] = {
      {3, L"Install", AccessibleRole::kPushButton, kAccessibleFocusable | kAccessibleDefault, L"", L"Press"},
      {7, L"Agree", AccessibleRole::kCheckBox, kAccessibleFocusable | kAccessibleFocused | kAccessibleChecked, L"",
       L"Uncheck"},
      {5, L"Progress", AccessibleRole::kProgressBar, 0, L"42%", L""},
      {9, L"Choices", AccessibleRole::kList, kAccessibleFocusable, L"", L""},
      {11, L"A", AccessibleRole::kListItem, kAccessibleSelectable | kAccessibleSelected, L"", L"Select"},
      {12, L"B", AccessibleRole::kListItem, kAccessibleSelectable | kAccessibleInvisible, L"", L"Select"},
      {4, L"Folder", AccessibleRole::kEditableText, kAccessibleFocusable | kAccessibleDisabled | kAccessibleReadOnly,
       L"C:\\Program Files\\Velmora", L""},
  };
  const std::vector<AccessibleElement> children = client.Children();
  // Seven entries: every descendant of the root, the invisible item included.
  ASSERT_EQ(children.size(), std::size(expected));
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(children[i].id);
    EXPECT_EQ(children[i].id, expected[i].id);
    EXPECT_EQ(children[i].name, expected[i].name);
    EXPECT_TRUE(children[i].knownRole);
    EXPECT_EQ(children[i].role, expected[i].role);
    EXPECT_EQ(children[i].states, expected[i].states);
    EXPECT_EQ(children[i].value, expected[i].value);
    EXPECT_EQ(children[i].defaultAction, expected[i].action);
    // Every expected id was added, so operator[] finds an existing node here and creates none.
    const PixelRect& bounds = source.nodes[expected[i].id].bounds;
    EXPECT_EQ(children[i].screenBounds.left, frame.left + bounds.left);
    EXPECT_EQ(children[i].screenBounds.top, frame.top + bounds.top);
    EXPECT_EQ(children[i].screenBounds.right, frame.left + bounds.right);
    EXPECT_EQ(children[i].screenBounds.bottom, frame.top + bounds.bottom);
  }

  // Values follow the source; a check box's action names what it would do.
  source.nodes[5].value = 200;
  // The client is not told of these edits; the reads below expect the new values anyway.
  source.nodes[7].states &= ~kAccessibleChecked;
  AccessibleElement element;
  ASSERT_TRUE(client.Read(5, element));
  // 200 of the range 0..200 gives 100%.
  EXPECT_EQ(element.value, L"100%");
  ASSERT_TRUE(client.Read(7, element));
  EXPECT_EQ(element.defaultAction, L"Check");
  // Ids the tree does not have are refused.
  EXPECT_FALSE(client.Read(8, element));
  EXPECT_FALSE(client.Read(-3, element));
}

TEST_F(AccessibilityBridgeTest, ActionsAndFocusGoBackToTheSourceAndPlacesFindTheTopmostNode) {
  TinySource source;
  FillForm(source);
  const WindowHandle window = Open(source);
  AccessibilityClient client(window);
  ASSERT_TRUE(client.Connected());

  // Button 3 (kPress) and item 11 (kSelect) are accepted and recorded; 4 is refused as disabled, 5
  // and the root 0 have kNone, and 8 does not exist.
  EXPECT_TRUE(client.DoDefaultAction(3));
  EXPECT_TRUE(client.DoDefaultAction(11));
  EXPECT_FALSE(client.DoDefaultAction(4));  // disabled: the source refuses
  EXPECT_FALSE(client.DoDefaultAction(5));  // no action
  EXPECT_FALSE(client.DoDefaultAction(0));
  EXPECT_FALSE(client.DoDefaultAction(8));
  // 9 is focusable; 5 has no states at all, so TinySource refuses it.
  EXPECT_TRUE(client.TakeFocus(9));
  EXPECT_FALSE(client.TakeFocus(5));
  // Refused calls leave no record, so only these three remain, in call order.
  const std::vector<std::pair<std::string, int>> requests{{"action", 3}, {"action", 11}, {"focus", 9}};
  EXPECT_EQ(source.requests, requests);

  // Focus gives the node carrying kAccessibleFocused, 7 in FillForm; once that flag is cleared it
  // falls back to the root.
  EXPECT_EQ(client.Focus(), 7);
  source.nodes[7].states &= ~kAccessibleFocused;
  EXPECT_EQ(client.Focus(), 0);  // the active window itself

  // Places are given relative to the frame corner, which is also the client origin of this
  // borderless window.
  const PixelRect frame = GetWindowRect(window);
  const struct {
    int x, y, id;
  } places[] = {
      {15, 25, 3},     // the button
      {160, 25, 11},   // a list item over its list
      {160, 45, 9},    // the hidden item: its list
      {160, 70, 9},
      {200, 120, 0},   // the window, no node
      {-5, 10, -1},    // outside
      {305, 10, -1},
  };
  // HitTest gives the deepest visible node under the point: 11 over its list, 9 where the hidden
  // 12 lies, 0 for window area no node covers and -1 outside the window, e.g. x -5 or 305 against
  // a width of 300.
  for (const auto& place : places) {
    EXPECT_EQ(client.HitTest(frame.left + place.x, frame.top + place.y), place.id) << place.x << "," << place.y;
  }
}

TEST_F(AccessibilityBridgeTest, NavigationWalksTheFlatListOfChildren) {
  TinySource source;
  FillForm(source);
  AccessibilityClient client(Open(source));
  ASSERT_TRUE(client.Connected());
  // Navigation follows the flat list: next from 9 enters its first item 11, next from the last
  // item 12 leaves to 4, and no step goes past either end. The leaf 3 has no first child, the root
  // has no next, and the unknown id 8 gives -1.
  const struct {
    int from;
    AccessibleDirection direction;
    int to;
  } steps[] = {
      {0, AccessibleDirection::kFirstChild, 3}, {0, AccessibleDirection::kLastChild, 4},
      {3, AccessibleDirection::kNext, 7},       {9, AccessibleDirection::kNext, 11},
      {12, AccessibleDirection::kNext, 4},      {4, AccessibleDirection::kNext, -1},
      {7, AccessibleDirection::kPrevious, 3},   {3, AccessibleDirection::kPrevious, -1},
      {3, AccessibleDirection::kFirstChild, -1}, {0, AccessibleDirection::kNext, -1},
      {8, AccessibleDirection::kNext, -1},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(client.Navigate(step.from, step.direction), step.to)
        << step.from << " direction " << static_cast<int>(step.direction);
  }
  // A root with no children: ChildCount succeeds with zero, and Navigate and Children give
  // nothing.
  TinySource empty;
  empty.Add(MakeNode(0, -1, AccessibleRole::kWindow, L"Empty", 0, PixelRect{}));
  AccessibilityClient emptyClient(Open(empty));
  long count = -1;
  ASSERT_TRUE(emptyClient.ChildCount(count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(emptyClient.Navigate(0, AccessibleDirection::kFirstChild), -1);
  EXPECT_TRUE(emptyClient.Children().empty());
}

// A client may keep the object after the tree is taken away and the window
// destroyed: every call then fails, and nothing reads the old source.
TEST_F(AccessibilityBridgeTest, AnObjectHeldPastItsTreeIsDisconnected) {
  // Held by a unique_ptr so the test can free the source and then check that the old object
  // answers nothing.
  auto source = std::make_unique<TinySource>();
  FillForm(*source);
  const WindowHandle window = Open(*source);
  AccessibilityClient held(window);
  ASSERT_TRUE(held.Connected());
  // Before anything changes the held object works: all seven descendants.
  ASSERT_EQ(held.Children().size(), 7u);

  // A new tree on the same window: a fresh object; the old one is cut off.
  TinySource replacement;
  replacement.Add(MakeNode(0, -1, AccessibleRole::kWindow, L"Replaced", 0, PixelRect{}));
  // Replacing the source gives the window a new object, and a client holding the old one is
  // expected to be cut off rather than redirected to the new tree.
  SetAccessibleSource(window, &replacement);
  source.reset();
  AccessibleElement element;
  EXPECT_FALSE(held.Read(0, element));
  EXPECT_TRUE(held.Children().empty());
  long count = 0;
  EXPECT_FALSE(held.ChildCount(count));
  EXPECT_FALSE(held.DoDefaultAction(3));
  // -1 is the answer of a disconnected object, unlike 0, which names the root.
  EXPECT_EQ(held.Focus(), -1);
  AccessibilityClient fresh(window);
  ASSERT_TRUE(fresh.Read(0, element));
  EXPECT_EQ(element.name, L"Replaced");

  // Destroyed without taking the tree away first: cut off as well.
  DestroyNativeWindow(window);
  // fresh connected after the replacement, yet destroying the window cuts it off too.
  EXPECT_FALSE(fresh.Read(0, element));
  EXPECT_EQ(fresh.HitTest(10, 10), -1);
  // A window without a tree gives clients the system's default object.
  TinySource unused;
  // Opened with a source and then detached, so the window is shown with no tree; the client gets
  // the system's object, whose name is not the root's "Setup".
  const WindowHandle bare = Open(unused);
  SetAccessibleSource(bare, nullptr);
  AccessibilityClient system(bare);
  ASSERT_TRUE(system.Connected());
  ASSERT_TRUE(system.Read(0, element));
  EXPECT_NE(element.name, L"Setup");
}

TEST_F(AccessibilityBridgeTest, OwnersEventsAndDialogsReachWinEventClients) {
  // Started before any window exists, so it sees every event from the first show on.
  AccessibleEventWatch watch;
  ASSERT_TRUE(watch.Watching());
  TinySource dialogTree;
  FillForm(dialogTree, AccessibleRole::kDialog);
  // Created hidden so the test can cause its first dialog-start and then watch for it.
  const WindowHandle dialog = Open(dialogTree, false);
  TinySource mainTree;
  FillForm(mainTree);
  const WindowHandle main = Open(mainTree);

  AccessibleElement self;
  AccessibilityClient client(dialog);
  ASSERT_TRUE(client.Read(0, self));
  EXPECT_EQ(self.role, AccessibleRole::kDialog);
  EXPECT_NE(self.states & kAccessibleInvisible, 0u);  // not shown yet

  // True once the watch holds an event with that name for that window and node id.
  const auto seen = [&](const std::string& what, WindowHandle window, int id) {
    for (const ObservedAccessibleEvent& event : watch.Events())
      if (event.what == what && event.window == window && event.id == id) return true;
    return false;
  };
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (const ObservedAccessibleEvent& event : watch.Events()) n += event.what == what;
    return n;
  };
  // Showing a window whose root role is kDialog is expected to raise dialog-start for id 0.
  ShowNativeWindow(dialog, true, true);
  EXPECT_TRUE(PumpUntil([&] { return seen("dialog-start", dialog, 0); }));
  const struct {
    AccessibleEventKind kind;
    const char* what;
  } kinds[] = {
      {AccessibleEventKind::kFocus, "focus"},         {AccessibleEventKind::kNameChange, "name"},
      {AccessibleEventKind::kDescriptionChange, "description"}, {AccessibleEventKind::kStateChange, "state"},
      {AccessibleEventKind::kValueChange, "value"},   {AccessibleEventKind::kBoundsChange, "location"},
      {AccessibleEventKind::kShow, "show"},           {AccessibleEventKind::kHide, "hide"},
  };
  // Each kind raised for node 7 of the main window must arrive under its own name; PumpUntil gives
  // false if it is not seen within its deadline.
  for (const auto& kind : kinds) {
    AccessibleEvent event;
    event.kind = kind.kind;
    event.id = 7;
    RaiseAccessibleEvent(main, event);
    EXPECT_TRUE(PumpUntil([&] { return seen(kind.what, main, 7); })) << kind.what;
  }
  ShowNativeWindow(dialog, false, false);
  EXPECT_TRUE(PumpUntil([&] { return seen("dialog-end", dialog, 0); }));
  // Shown again and closed: one more start, and its end with the tree's removal.
  ShowNativeWindow(dialog, true, true);
  // Removing the tree from the shown dialog ends it again, which makes two starts and two ends in
  // all.
  SetAccessibleSource(dialog, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return count("dialog-end") == 2; }));
  // The main window is no dialog.
  EXPECT_FALSE(seen("dialog-start", main, 0));
  EXPECT_EQ(count("dialog-start"), 2u);
}

TEST_F(AccessibilityBridgeTest, HighContrastIsOffUnlessTheUserTurnedItOn) {
  // The suite's Wine prefix never turns it on; real Windows shows the colours.
  HighContrastColors colors;
  EXPECT_FALSE(GetHighContrastColors(colors));
}

}  // namespace
