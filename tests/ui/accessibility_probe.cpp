// accessibility-probe: a window with a small accessible tree of its own
// (not the installer's), for checking the AT-SPI bridge from a client
// (accessibility_bridge_check.py). What it has and does:
//   "Probe" (frame) with
//     push button "Press me"  press: the label below counts the presses
//     check box "Agree"       checked; toggle flips it
//     progress bar "Progress" 0..100, +1 every 100 ms until 100
//     entry "Folder"          text "/opt/probe"; press "Press me" appends "x"
//     label "Presses: N"
//     push button "Remove"    press: "Temporary" leaves the tree for good
//     label "Temporary"
//     push button "Open prompt"  press: a dialog "Prompt" (owned) with
//                             push buttons "Yes" and "No"; either closes it
//     push button "Quit"      press: the probe ends (with 0)
// Prints "probe: ready" once shown and "probe: <what>" for each action
// carried out; exits 0 on "Quit", on WM_CLOSE or after 120 s.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

using namespace Platform;

namespace {

// Accessibility requests are only posted here. The tree changes later on the window's message
// loop, after the request has returned.
constexpr unsigned kActionMessage = WM_APP + 40;  // wParam: node id
constexpr unsigned kFocusMessage = WM_APP + 41;

// One Tree per window: it serves that window's nodes to the accessibility bridge and receives its
// messages. Both the main window and the prompt use it.
class Tree : public IAccessibleSource, public IWindowProcedure {
 public:
  WindowHandle window = 0;
  // Keyed by node id; id 0 is the root.
  std::map<int, AccessibleNode> nodes;
  std::function<void(int)> onAction;

  // Gives null for unknown ids, including kTemporary once it has been removed.
  const AccessibleNode* Node(int id) override {
    const auto found = nodes.find(id);
    return found == nodes.end() ? nullptr : &found->second;
  }
  // Refuses nodes without an action or marked disabled. The result says whether the message was
  // posted, not whether the action ran.
  bool RequestDefaultAction(int id) override {
    const AccessibleNode* node = Node(id);
    if (!node || node->action == AccessibleAction::kNone || (node->states & kAccessibleDisabled)) return false;
    return PostMessage(window, kActionMessage, static_cast<uintptr_t>(id), 0);
  }
  bool RequestFocus(int id) override {
    const AccessibleNode* node = Node(id);
    if (!node || !(node->states & kAccessibleFocusable)) return false;
    return PostMessage(window, kFocusMessage, static_cast<uintptr_t>(id), 0);
  }

  // std::map does not move its elements on insert, so the returned reference stays valid while
  // other nodes are added.
  AccessibleNode& Add(int id, int parent, AccessibleRole role, const std::wstring& name, PixelRect bounds,
                      AccessibleAction action = AccessibleAction::kNone, uint32_t states = 0) {
    AccessibleNode& node = nodes[id];
    node.id = id;
    node.parent = parent;
    node.role = role;
    node.name = name;
    node.bounds = bounds;
    node.action = action;
    node.states = states;
    // operator[] would create an empty parent node, so each parent must be added before its
    // children.
    if (parent >= 0) nodes[parent].children.push_back(id);
    return node;
  }
  void Raise(AccessibleEventKind kind, int id, uint32_t changed = 0) {
    AccessibleEvent event;
    event.kind = kind;
    event.id = id;
    event.changedStates = changed;
    RaiseAccessibleEvent(window, event);
  }
  // Every node still marked focused loses the mark and raises its own state change before the new
  // node gains focus. This way at most one node is focused at a time.
  void SetFocus(int id) {
    for (auto& item : nodes) {
      if (item.second.states & kAccessibleFocused) {
        item.second.states &= ~kAccessibleFocused;
        Raise(AccessibleEventKind::kStateChange, item.first, kAccessibleFocused);
      }
    }
    nodes[id].states |= kAccessibleFocused;
    Raise(AccessibleEventKind::kFocus, id);
  }

  // WM_CLOSE only ends the message loop, on either window; the windows are destroyed after the
  // loop.
  intptr_t WindowProc(WindowHandle handle, unsigned message, uintptr_t wParam, intptr_t lParam) override {
    if (message == kActionMessage) {
      if (onAction) onAction(static_cast<int>(wParam));
      return 0;
    }
    if (message == kFocusMessage) {
      SetFocus(static_cast<int>(wParam));
      std::printf("probe: focus %d\n", static_cast<int>(wParam));
      std::fflush(stdout);
      return 0;
    }
    if (message == WM_CLOSE) {
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProc(handle, message, wParam, lParam);
  }
};

// Flushed at once so a parent reading through a pipe sees each line as it happens.
void Say(const char* what) {
  std::printf("probe: %s\n", what);
  std::fflush(stdout);
}

// Node ids of the main window. The prompt uses its own ids 0 to 3.
constexpr int kPress = 1, kAgree = 2, kProgress = 3, kFolder = 4, kCount = 5, kRemove = 6, kTemporary = 7,
              kOpen = 8, kQuit = 9;
constexpr unsigned kProgressTimer = 1, kEndTimer = 2;

}  // namespace

int main() {
  if (!InitWindowSystem()) return 1;
  Tree main;
  Tree prompt;
  WindowCreateParams params;
  params.title = L"Probe";
  params.width = 320;
  params.height = 240;
  main.window = CreateNativeWindow(params, &main);
  if (!main.window) return 1;
  // Every button-like node, including the entry, can take focus.
  const uint32_t button = kAccessibleFocusable;
  // The root comes first so each later Add appends to its children in this order.
  main.Add(0, -1, AccessibleRole::kWindow, L"Probe", PixelRect{0, 0, 320, 240});
  main.Add(kPress, 0, AccessibleRole::kPushButton, L"Press me", PixelRect{10, 10, 110, 40}, AccessibleAction::kPress,
           button | kAccessibleDefault);
  main.Add(kAgree, 0, AccessibleRole::kCheckBox, L"Agree", PixelRect{10, 50, 110, 70}, AccessibleAction::kToggle,
           button | kAccessibleCheckable | kAccessibleChecked);
  AccessibleNode& progress = main.Add(kProgress, 0, AccessibleRole::kProgressBar, L"Progress",
                                      PixelRect{10, 80, 310, 90});
  progress.hasRange = true;
  progress.maximum = 100;
  main.Add(kFolder, 0, AccessibleRole::kEditableText, L"Folder", PixelRect{10, 100, 310, 120}, AccessibleAction::kNone,
           button)
      .text = L"/opt/probe";
  main.Add(kCount, 0, AccessibleRole::kStaticText, L"Presses: 0", PixelRect{10, 130, 310, 150});
  main.Add(kRemove, 0, AccessibleRole::kPushButton, L"Remove", PixelRect{10, 160, 110, 190}, AccessibleAction::kPress,
           button);
  main.Add(kTemporary, 0, AccessibleRole::kStaticText, L"Temporary", PixelRect{120, 160, 310, 190});
  main.Add(kOpen, 0, AccessibleRole::kPushButton, L"Open prompt", PixelRect{10, 200, 110, 230},
           AccessibleAction::kPress, button);
  main.Add(kQuit, 0, AccessibleRole::kPushButton, L"Quit", PixelRect{120, 200, 220, 230}, AccessibleAction::kPress,
           button);
  SetAccessibleSource(main.window, &main);

  int presses = 0;
  // Runs from WindowProc when a posted action message arrives.
  main.onAction = [&](int id) {
    if (id == kPress) {
      ++presses;
      main.nodes[kCount].name = L"Presses: " + std::to_wstring(presses);
      main.Raise(AccessibleEventKind::kNameChange, kCount);
      main.nodes[kFolder].text += L"x";
      main.Raise(AccessibleEventKind::kValueChange, kFolder);
      // Focus returns to "Press me" after each press.
      main.SetFocus(kPress);
      Say("pressed");
    } else if (id == kAgree) {
      // XOR flips only the checked bit.
      main.nodes[kAgree].states ^= kAccessibleChecked;
      main.Raise(AccessibleEventKind::kStateChange, kAgree, kAccessibleChecked);
      Say("toggled");
    } else if (id == kRemove) {
      // The child's index, e.g. 6 in [1..9], goes into the hide event. After removal a second
      // press finds nothing and prints nothing.
      auto& children = main.nodes[0].children;
      for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] != kTemporary) continue;
        children.erase(children.begin() + static_cast<long>(i));
        main.nodes.erase(kTemporary);
        AccessibleEvent hide;
        hide.kind = AccessibleEventKind::kHide;
        hide.id = kTemporary;
        hide.parent = 0;
        hide.index = static_cast<int>(i);
        RaiseAccessibleEvent(main.window, hide);
        Say("removed");
        break;
      }
    } else if (id == kQuit) {
      Say("quit");
      PostQuitMessage(0);
    } else if (id == kOpen && !prompt.window) {
      WindowCreateParams dialog;
      dialog.title = L"Prompt";
      dialog.owner = main.window;
      dialog.width = 200;
      dialog.height = 100;
      // Clears nodes left over from an earlier prompt, since Add would otherwise append to the old
      // root's children.
      prompt.nodes.clear();
      prompt.window = CreateNativeWindow(dialog, &prompt);
      prompt.Add(0, -1, AccessibleRole::kDialog, L"Prompt", PixelRect{0, 0, 200, 100});
      prompt.Add(1, 0, AccessibleRole::kStaticText, L"Really?", PixelRect{10, 10, 190, 30});
      prompt.Add(2, 0, AccessibleRole::kPushButton, L"Yes", PixelRect{10, 60, 90, 90}, AccessibleAction::kPress,
                 button | kAccessibleDefault);
      prompt.Add(3, 0, AccessibleRole::kPushButton, L"No", PixelRect{110, 60, 190, 90}, AccessibleAction::kPress,
                 button);
      SetAccessibleSource(prompt.window, &prompt);
      // The owner is disabled while the prompt is open and enabled again when it closes.
      EnableWindow(main.window, false);
      ShowNativeWindow(prompt.window, true);
      prompt.SetFocus(2);
      Say("prompt open");
    }
  };
  // Ids 0 and 1 (the dialog and its text) have no action here. The source is detached before the
  // window is destroyed, so the bridge no longer asks this tree.
  prompt.onAction = [&](int id) {
    if (id != 2 && id != 3) return;
    Say(id == 2 ? "prompt yes" : "prompt no");
    EnableWindow(main.window, true);
    SetAccessibleSource(prompt.window, nullptr);
    DestroyNativeWindow(prompt.window);
    prompt.window = 0;
  };

  ShowNativeWindow(main.window, true);
  main.SetFocus(kPress);
  SetTimer(main.window, kProgressTimer, 100);
  // 120000 ms is the 120 s limit after which the probe ends on its own.
  SetTimer(main.window, kEndTimer, 120000);
  std::printf("probe: ready (clients %s)\n", AccessibilityClientsPresent() ? "yes" : "no");
  std::fflush(stdout);

  Message message;
  while (GetMessage(message)) {
    // The main window's timers are handled here rather than in WindowProc. The end timer leaves
    // the loop (exit 0). The progress bar gains 1 per 100 ms tick and stops at 100, about 10 s in.
    if (message.message == WM_TIMER && message.window == main.window) {
      if (message.wParam == kEndTimer) break;
      AccessibleNode& bar = main.nodes[kProgress];
      if (bar.value < 100) {
        bar.value += 1;
        main.Raise(AccessibleEventKind::kValueChange, kProgress);
      }
      continue;
    }
    DispatchMessage(message);
  }
  // A prompt still open when the loop ends is detached and destroyed before the main window.
  if (prompt.window) {
    SetAccessibleSource(prompt.window, nullptr);
    DestroyNativeWindow(prompt.window);
  }
  SetAccessibleSource(main.window, nullptr);
  DestroyNativeWindow(main.window);
  ShutdownWindowSystem();
  // Printed after the window system has shut down, as the last line.
  Say("done");
  return 0;
}
