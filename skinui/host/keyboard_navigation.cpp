/*
 * Computes the window's tab stops and moves the focus for Tab and the arrow keys. A stop is any
 * control of this host that IsKeyboardFocusable accepts, sorted into visual order. Grouped options
 * are collapsed so that each group gives a single stop. Tab cycles through the stops, and the
 * arrow keys cycle within the focused option's group and select the member they land on.
 */
#include "skinui/host/keyboard_navigation.h"

#include <algorithm>

#include "skinui/accessibility/control_semantics.h"
#include "skinui/controls/option.h"
#include "skinui/host/visual_order.h"
#include "skinui/window_host.h"

namespace SkinUI {

namespace {

COptionUI* GroupedOption(CControlUI* control) {
  auto* option = control ? dynamic_cast<COptionUI*>(control) : nullptr;
  // An option counts as grouped only with a non-empty group and when it is not a check box; a
  // check box stays its own stop even with a group.
  return option && !option->GetGroup().empty() && !dynamic_cast<CCheckBoxUI*>(control) ? option : nullptr;
}

std::vector<CControlUI*> ReachableMembers(CWindowHostUI& host, const std::wstring& group) {
  std::vector<CControlUI*> members;
  for (CControlUI* member : host.GetOptionGroup(group)) {
    // Members that belong to another host or cannot take the keyboard focus are left out.
    if (member->GetManager() == &host && IsKeyboardFocusable(member)) members.push_back(member);
  }
  SortInVisualOrder(members);
  return members;
}

// The member of `option`'s group that stands for the group among the stops.
CControlUI* GroupStop(CWindowHostUI& host, COptionUI* option) {
  const std::vector<CControlUI*> members = ReachableMembers(host, option->GetGroup());
  for (CControlUI* member : members) {
    // The first selected member in visual order stands for the group.
    if (dynamic_cast<COptionUI*>(member)->IsSelected()) return member;
  }
  return members.empty() ? nullptr : members.front();
}

}  // namespace

std::vector<CControlUI*> TabStops(CWindowHostUI& host) {
  std::vector<CControlUI*> stops;
  CControlUI* root = host.GetRoot();
  if (!root) return stops;
  root->ForEach([&](CControlUI* control, int) {
    if (control->GetManager() != &host || !IsKeyboardFocusable(control)) return;
    // Every other member of a group is skipped. For three grouped options with the second
    // selected, only the second becomes a stop.
    if (COptionUI* option = GroupedOption(control); option && GroupStop(host, option) != control) return;
    stops.push_back(control);
  });
  SortInVisualOrder(stops);
  return stops;
}

bool MoveFocusToNextStop(CWindowHostUI& host, bool forward) {
  std::vector<CControlUI*> stops = TabStops(host);
  if (stops.empty()) return false;
  CControlUI* focus = host.GetFocus();
  // A grouped option that has the focus counts as its group's stop.
  if (COptionUI* option = GroupedOption(focus)) focus = GroupStop(host, option);
  auto current = std::find(stops.begin(), stops.end(), focus);
  size_t next;
  // When the focus is not on a stop (no focus, or a control that is not focusable), forward starts
  // at the first stop and backward at the last.
  if (current == stops.end()) {
    next = forward ? 0 : stops.size() - 1;
  } else {
    const size_t index = static_cast<size_t>(current - stops.begin());
    // Adding the size before subtracting keeps the unsigned index from going below zero: with 4
    // stops, going back from index 0 gives (0 + 4 - 1) % 4 = 3.
    next = forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size();
  }
  host.SetFocus(stops[next]);
  return true;
}

bool MoveWithinOptionGroup(CWindowHostUI& host, bool forward) {
  COptionUI* option = GroupedOption(host.GetFocus());
  if (!option) return false;
  const std::vector<CControlUI*> members = ReachableMembers(host, option->GetGroup());
  auto current = std::find(members.begin(), members.end(), static_cast<CControlUI*>(option));
  // False also when the focused option is not among the reachable members.
  if (current == members.end()) return false;
  const size_t index = static_cast<size_t>(current - members.begin());
  CControlUI* next = members[forward ? (index + 1) % members.size() : (index + members.size() - 1) % members.size()];
  host.SetFocus(next);
  // An option that is already selected is not activated again. A one-member group wraps onto
  // itself.
  if (!dynamic_cast<COptionUI*>(next)->IsSelected()) next->Activate();
  return true;
}

}  // namespace SkinUI
