/*
 * Keeps one window's accessible node list in step with its control tree and reports the
 * differences to an owner. SetWindow, MarkChanged and Forget only set changed_; Node and Refresh
 * rebuild lazily through Build, which makes the window node, then one flat child per exposed
 * control in visual order, then each drop-down list's items under the list. Refresh compares the
 * fresh tree with the copy last reported, and Report turns each difference into events sent
 * through Send. Client requests are checked, queued, and carried out later by RunRequests, which
 * looks each id up again in targets_, the list that binds ids to (control, item) pairs.
 */
#include "skinui/accessibility/accessible_tree.h"

#include <cmath>

#include "skinui/accessibility/control_semantics.h"
#include "skinui/controls/combo.h"
#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/controls/progress.h"
#include "skinui/host/visual_order.h"
#include "skinui/window_host.h"

namespace SkinUI {

using Platform::AccessibleEvent;
using Platform::AccessibleEventKind;
using Platform::AccessibleNode;
using Platform::AccessibleRole;

namespace {

// Each edge is scaled and rounded on its own with lround, which rounds halves away from zero: 10
// units at scale 1.25 give 12.5 and so 13 pixels.
Platform::PixelRect ToPixels(const SkinRect& rect, double scale) {
  auto px = [scale](int units) { return static_cast<int>(std::lround(units * scale)); };
  return Platform::PixelRect{px(rect.left), px(rect.top), px(rect.right), px(rect.bottom)};
}

bool SameBounds(const Platform::PixelRect& a, const Platform::PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void CAccessibleTree::SetWindow(bool dialog, const std::wstring& title) {
  dialog_ = dialog;
  title_ = title;
  changed_ = true;
}

// Item -1 stands for the control itself. A known pair keeps its id across rebuilds; a new pair is
// appended with nextId_, which only grows, so an id is never issued twice.
int CAccessibleTree::IdOf(CControlUI* control, int item) {
  for (const Target& target : targets_) {
    if (target.control == control && target.item == item) return target.id;
  }
  targets_.push_back(Target{control, item, nextId_});
  return nextId_++;
}

const CAccessibleTree::Target* CAccessibleTree::TargetOf(int id) const {
  for (const Target& target : targets_) {
    // The first entry with the id decides; once its control has another manager, the id counts as
    // unknown, so requests for it are refused or dropped.
    if (target.id == id) return target.control->GetManager() == &host_ ? &target : nullptr;
  }
  return nullptr;
}

const AccessibleNode* CAccessibleTree::Find(const Nodes& nodes, int id) {
  for (const AccessibleNode& node : nodes) {
    if (node.id == id) return &node;
  }
  return nullptr;
}

// Compacts targets_ in place, keeping order, then clears every queued request, not only this
// control's, and marks the tree so the next Refresh reports the control's nodes as hidden.
void CAccessibleTree::Forget(CControlUI* control) {
  size_t kept = 0;
  for (const Target& target : targets_) {
    if (target.control != control) targets_[kept++] = target;
  }
  targets_.resize(kept);
  requests_.clear();
  changed_ = true;
}

CAccessibleTree::Nodes CAccessibleTree::Build() {
  const double scale = host_.TextScale();
  // Node 0 is the window; control ids start at 1, and every control node names 0 as its parent.
  Nodes nodes(1);
  nodes[0].role = dialog_ ? AccessibleRole::kDialog : AccessibleRole::kWindow;
  nodes[0].states = Platform::kAccessibleFocusable;
  nodes[0].bounds = ToPixels(SkinRect{0, 0, host_.GetClientSize().cx, host_.GetClientSize().cy}, scale);

  // Shown controls in reading order; hidden ones have no place on screen
  // and follow them.
  std::vector<CControlUI*> shown, hidden;
  if (CControlUI* root = host_.GetRoot()) {
    root->ForEach([&](CControlUI* control, int) {
      // Controls managed by another host are left out, as TargetOf would refuse them anyway.
      if (control->GetManager() != &host_) return;
      // Only the immediate parent's visibility is tested here.
      if (control->GetParent() && !control->GetParent()->IsVisible()) return;  // inside something hidden
      if (!SemanticsOf(control).exposed) return;
      (control->IsVisible() ? shown : hidden).push_back(control);
    });
  }
  SortInVisualOrder(shown);
  // Hidden controls keep the order of the tree walk and follow all shown ones.
  shown.insert(shown.end(), hidden.begin(), hidden.end());

  const SkinRect& caption = host_.GetCaptionRect();
  std::wstring windowName;
  for (CControlUI* control : shown) {
    const ControlSemantics s = SemanticsOf(control);
    AccessibleNode node;
    node.id = IdOf(control, -1);
    // The tree is flat: only list items sit below the first level.
    node.parent = 0;
    node.role = s.role;
    node.name = AccessibleNameOf(control);
    node.description = AccessibleDescription(control);
    node.states = AccessibleStatesOf(control, s);
    node.bounds = ToPixels(control->GetPos(), scale);
    node.action = s.action;
    if (auto* progress = dynamic_cast<CProgressUI*>(control)) {
      node.hasRange = true;
      node.value = progress->GetValue();
      node.minimum = progress->GetMinValue();
      node.maximum = progress->GetMaxValue();
    }
    // A password field gets no text, so its contents never reach a client.
    if (auto* edit = dynamic_cast<CEditUI*>(control); edit && !edit->IsPasswordMode())
      node.text = edit->GetText();
    nodes[0].children.push_back(node.id);
    // The caption band's text is the window's title as the user sees it.
    const int middle = (control->GetPos().top + control->GetPos().bottom) / 2;
    // The first visible static text, in reading order, whose vertical middle lies in [caption.top,
    // caption.bottom) names the window: a label spanning 4 to 24 has middle 14 and qualifies when
    // the caption runs from 0 to 30.
    if (windowName.empty() && s.role == AccessibleRole::kStaticText && control->IsVisible() &&
        middle >= caption.top && middle < caption.bottom) {
      windowName = node.name;
    }
    auto* combo = dynamic_cast<CComboUI*>(control);
    const int count = combo ? combo->GetCount() : 0;
    // Item ids are registered before the list node is moved into nodes, so the list's children are
    // complete when it is stored.
    for (int index = 0; index < count; ++index) node.children.push_back(IdOf(control, index));
    // bounds and id are copied because node is moved away on the next line.
    const Platform::PixelRect bounds = node.bounds;
    const int listId = node.id;
    nodes.push_back(std::move(node));
    for (int index = 0; index < count; ++index) {
      AccessibleNode item;
      item.id = IdOf(control, index);
      item.parent = listId;
      item.role = AccessibleRole::kListItem;
      item.name = combo->GetItemText(index);
      // The items are on screen only while the list is open, in a window of its own.
      item.states = Platform::kAccessibleSelectable | Platform::kAccessibleInvisible |
                    (index == combo->GetCurSel() ? Platform::kAccessibleSelected : 0u);
      // Items share the list's bounds, having no place of their own in this window.
      item.bounds = bounds;
      item.action = Platform::AccessibleAction::kSelect;
      nodes.push_back(std::move(item));
    }
  }
  // title_ serves only when no caption text was found.
  nodes[0].name = windowName.empty() ? title_ : windowName;
  return nodes;
}

// The tree shows the last layout: laying out here would run a window's
// first layout (and its "windowinit") at a client's call instead of when
// the window paints.
void CAccessibleTree::RebuildIfChanged() {
  // changed_ is cleared before Build, so a MarkChanged during the build still forces the next
  // rebuild.
  if (!changed_) return;
  changed_ = false;
  current_ = Build();
}

const AccessibleNode* CAccessibleTree::Node(int id) {
  RebuildIfChanged();
  return Find(current_, id);
}

void CAccessibleTree::Refresh() {
  RebuildIfChanged();
  // A client may call back into the tree while it hears an event (and so
  // rebuild current_): the report walks copies of its own.
  const Nodes before = std::move(reported_);
  reported_ = current_;
  // The first look (nothing reported yet) only sets the baseline.
  if (!before.empty()) Report(before, reported_);
}

void CAccessibleTree::Send(AccessibleEventKind kind, int id, int parent, int index, uint32_t changed) {
  AccessibleEvent event;
  event.kind = kind;
  event.id = id;
  event.parent = parent;
  event.index = index;
  event.changedStates = changed;
  owner_->OnAccessibleEvent(event);
}

int CAccessibleTree::IndexAmongSiblings(const Nodes& nodes, const AccessibleNode& node) {
  // The parent must be in nodes; callers pass the tree the node came from.
  const std::vector<int>& siblings = Find(nodes, node.parent)->children;
  int index = 0;
  while (siblings[static_cast<size_t>(index)] != node.id) ++index;
  return index;
}

void CAccessibleTree::Report(const Nodes& before, const Nodes& after) {
  // Without an owner no event is sent, though Refresh still moves the baseline.
  if (!owner_) return;
  for (const AccessibleNode& node : before) {
    if (Find(after, node.id)) continue;
    // A removed node's index comes from the old tree, the only one that still holds it.
    Send(AccessibleEventKind::kHide, node.id, node.parent, IndexAmongSiblings(before, node));
  }
  int focused = -1;
  for (const AccessibleNode& node : after) {
    const bool hasFocus = (node.states & Platform::kAccessibleFocused) != 0;
    const AccessibleNode* was = Find(before, node.id);
    if (!was) {
      // A new node is indexed in the new tree; if it has the focus it becomes the focus candidate.
      Send(AccessibleEventKind::kShow, node.id, node.parent, IndexAmongSiblings(after, node));
      if (hasFocus) focused = node.id;
      continue;
    }
    if (was->name != node.name) Send(AccessibleEventKind::kNameChange, node.id);
    if (was->description != node.description) Send(AccessibleEventKind::kDescriptionChange, node.id);
    // Gaining the focus is its own event; losing it is a state change.
    const uint32_t flipped = (was->states ^ node.states) & ~(hasFocus ? Platform::kAccessibleFocused : 0u);
    if (flipped != 0) Send(AccessibleEventKind::kStateChange, node.id, -1, -1, flipped);
    // Value events cover both range values and edit text.
    if (was->value != node.value || was->text != node.text) Send(AccessibleEventKind::kValueChange, node.id);
    if (!SameBounds(was->bounds, node.bounds)) Send(AccessibleEventKind::kBoundsChange, node.id);
    if (hasFocus && (was->states & Platform::kAccessibleFocused) == 0) focused = node.id;
  }
  // At most one focus event, for the last node in tree order that newly gained the focus, sent
  // after all other changes.
  if (focused >= 0) Send(AccessibleEventKind::kFocus, focused, -1, -1, Platform::kAccessibleFocused);
}

// Returns true on acceptance alone; nothing is carried out until RunRequests.
bool CAccessibleTree::Queue(int id, bool isAction) {
  requests_.emplace_back(id, isAction);
  if (owner_) owner_->WakeForRequests();
  return true;
}

bool CAccessibleTree::RequestDefaultAction(int id) {
  const AccessibleNode* node = Node(id);
  // Refuses unknown nodes, nodes with no action and disabled ones.
  if (!node || node->action == Platform::AccessibleAction::kNone || (node->states & Platform::kAccessibleDisabled))
    return false;
  return Queue(id, true);
}

bool CAccessibleTree::RequestFocus(int id) {
  const AccessibleNode* node = Node(id);
  // The window node (id 0) never takes the focus; the control must still be keyboard-focusable
  // now.
  if (!node || id == 0 || (node->states & Platform::kAccessibleDisabled)) return false;
  const Target* target = TargetOf(id);
  if (!target || !IsKeyboardFocusable(target->control)) return false;
  return Queue(id, false);
}

void CAccessibleTree::RunRequests() {
  std::vector<std::pair<int, bool>> requests;
  // Swapping takes the batch out first, so requests queued or cleared while it runs touch only
  // requests_ and wait for the next call.
  requests.swap(requests_);
  for (const auto& [id, isAction] : requests) {
    const Target* target = TargetOf(id);
    if (!target) continue;
    CControlUI* control = target->control;
    const int item = target->item;
    // Visibility and enabling are checked again, as they may have changed since the request was
    // queued.
    if (!control->IsVisible() || !control->IsEnabled()) continue;
    if (!isAction) {
      host_.SetFocus(control);
    } else if (item >= 0) {
      if (auto* combo = dynamic_cast<CComboUI*>(control)) combo->SelectItem(item);
    } else {
      control->Activate();
    }
  }
}

}  // namespace SkinUI
