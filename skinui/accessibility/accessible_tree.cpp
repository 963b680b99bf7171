#include "skinui/accessibility/accessible_tree.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "skinui/accessibility/control_semantics.h"
#include "skinui/controls/combo.h"
#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/controls/progress.h"
#include "skinui/host/visual_order.h"
#include "skinui/layouts/container.h"
#include "skinui/window_host.h"

namespace SkinUI {

using Platform::AccessibleEvent;
using Platform::AccessibleEventKind;
using Platform::AccessibleNode;
using Platform::AccessibleRole;

namespace {

Platform::PixelRect ToPixels(const SkinRect& rect, double scale) {
  auto px = [scale](int units) { return static_cast<int>(std::lround(units * scale)); };
  return Platform::PixelRect{px(rect.left), px(rect.top), px(rect.right), px(rect.bottom)};
}

bool SameBounds(const Platform::PixelRect& a, const Platform::PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The text of the label just before `control` among its parent's items
// (spacers skipped): what a sighted user reads as the field's name.
std::wstring LabelBefore(CControlUI* control) {
  CControlUI* parent = control->GetParent();
  auto* container = parent ? static_cast<IContainerUI*>(parent->GetInterface(L"IContainer")) : nullptr;
  if (!container) return L"";
  for (int index = container->GetItemIndex(control) - 1; index >= 0; --index) {
    CControlUI* sibling = container->GetItemAt(index);
    const ControlSemantics semantics = SemanticsOf(sibling);
    if (!semantics.exposed) continue;
    if (semantics.role != AccessibleRole::kStaticText) return L"";
    std::wstring text = sibling->GetText();
    // "Install to:" names the field "Install to".
    while (!text.empty() && (text.back() == L':' || text.back() == L'\uFF1A' || text.back() == L' ')) text.pop_back();
    return text;
  }
  return L"";
}

}  // namespace

void CAccessibleTree::SetWindow(bool dialog, const std::wstring& title) {
  dialog_ = dialog;
  title_ = title;
  changed_ = true;
}

int CAccessibleTree::IdOf(const Target& target) {
  auto [it, added] = ids_.emplace(target, nextId_);
  if (added) targets_.emplace(nextId_++, target);
  return it->second;
}

const CAccessibleTree::Target* CAccessibleTree::TargetOf(int id) const {
  auto it = targets_.find(id);
  if (it == targets_.end() || it->second.first->GetManager() != &host_) return nullptr;
  return &it->second;
}

void CAccessibleTree::Forget(CControlUI* control) {
  auto first = ids_.lower_bound(Target{control, INT_MIN});
  auto last = ids_.upper_bound(Target{control, INT_MAX});
  for (auto it = first; it != last; ++it) targets_.erase(it->second);
  ids_.erase(first, last);
  requests_.clear();
  changed_ = true;
}

CAccessibleTree::Nodes CAccessibleTree::Build() {
  const double scale = host_.TextScale();
  Nodes nodes;
  AccessibleNode& window = nodes[0];
  window.role = dialog_ ? AccessibleRole::kDialog : AccessibleRole::kWindow;
  window.states = Platform::kAccessibleFocusable;
  window.bounds = ToPixels(SkinRect{0, 0, host_.GetClientSize().cx, host_.GetClientSize().cy}, scale);

  std::vector<CControlUI*> shown;
  std::map<CControlUI*, ControlSemantics> semantics;
  if (CControlUI* root = host_.GetRoot()) {
    root->ForEach([&](CControlUI* control, int) {
      if (control->GetManager() != &host_) return;
      if (control->GetParent() && !control->GetParent()->IsVisible()) return;  // inside something hidden
      const ControlSemantics s = SemanticsOf(control);
      if (!s.exposed) return;
      shown.push_back(control);
      semantics.emplace(control, s);
    });
  }
  // Hidden controls have no place on screen: they follow the shown ones.
  auto hidden = std::stable_partition(shown.begin(), shown.end(), [](CControlUI* c) { return c->IsVisible(); });
  std::vector<CControlUI*> visible(shown.begin(), hidden);
  SortInVisualOrder(visible);
  std::copy(visible.begin(), visible.end(), shown.begin());

  const SkinRect& caption = host_.GetCaptionRect();
  for (CControlUI* control : shown) {
    const ControlSemantics& s = semantics[control];
    const int id = IdOf(Target{control, -1});
    AccessibleNode& node = nodes[id];
    node.id = id;
    node.parent = 0;
    node.role = s.role;
    node.name = OwnAccessibleName(control);
    if (node.name.empty() && s.namedByLabel) node.name = LabelBefore(control);
    node.description = AccessibleDescription(control);
    node.states = AccessibleStatesOf(control, s);
    node.bounds = ToPixels(control->GetPos(), scale);
    node.action = s.action;
    if (auto* progress = static_cast<CProgressUI*>(control->GetInterface(L"Progress"))) {
      node.hasRange = true;
      node.value = progress->GetValue();
      node.minimum = progress->GetMinValue();
      node.maximum = progress->GetMaxValue();
    }
    if (auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit")); edit && !edit->IsPasswordMode())
      node.text = edit->GetText();
    window.children.push_back(id);
    // The caption band's text is the window's title as the user sees it.
    const int middle = (control->GetPos().top + control->GetPos().bottom) / 2;
    if (window.name.empty() && s.role == AccessibleRole::kStaticText && control->IsVisible() &&
        middle >= caption.top && middle < caption.bottom) {
      window.name = node.name;
    }
    if (auto* combo = static_cast<CComboUI*>(control->GetInterface(L"Combo"))) {
      for (int index = 0; index < combo->GetCount(); ++index) {
        const int itemId = IdOf(Target{control, index});
        AccessibleNode& item = nodes[itemId];
        item.id = itemId;
        item.parent = id;
        item.role = AccessibleRole::kListItem;
        item.name = combo->GetItemText(index);
        // The items are on screen only while the list is open, in a window of its own.
        item.states = Platform::kAccessibleSelectable | Platform::kAccessibleInvisible |
                      (index == combo->GetCurSel() ? Platform::kAccessibleSelected : 0u);
        item.bounds = node.bounds;
        item.action = Platform::AccessibleAction::kSelect;
        nodes[id].children.push_back(itemId);
      }
    }
  }
  if (window.name.empty()) window.name = title_;
  return nodes;
}

void CAccessibleTree::RebuildIfChanged() {
  if (!changed_) return;
  changed_ = false;
  host_.LayoutIfNeeded();
  current_ = Build();
}

const AccessibleNode* CAccessibleTree::Node(int id) {
  RebuildIfChanged();
  auto it = current_.find(id);
  return it == current_.end() ? nullptr : &it->second;
}

void CAccessibleTree::Refresh() {
  RebuildIfChanged();
  if (everReported_) Report(reported_, current_);
  reported_ = current_;
  everReported_ = true;
}

void CAccessibleTree::Report(const Nodes& before, const Nodes& after) {
  if (!sink_) return;
  auto send = [this](AccessibleEventKind kind, int id, uint32_t changed = 0) {
    AccessibleEvent event;
    event.kind = kind;
    event.id = id;
    event.changedStates = changed;
    sink_(event);
  };
  for (const auto& [id, node] : before) {
    if (after.count(id)) continue;
    AccessibleEvent event;
    event.kind = AccessibleEventKind::kHide;
    event.id = id;
    event.parent = node.parent;
    sink_(event);
  }
  int focused = -1;
  for (const auto& [id, node] : after) {
    auto old = before.find(id);
    if (old == before.end()) {
      AccessibleEvent event;
      event.kind = AccessibleEventKind::kShow;
      event.id = id;
      event.parent = node.parent;
      const auto& siblings = after.at(node.parent < 0 ? 0 : node.parent).children;
      for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == id) event.index = static_cast<int>(i);
      }
      if (id != 0) sink_(event);
    } else {
      const AccessibleNode& was = old->second;
      if (was.name != node.name) send(AccessibleEventKind::kNameChange, id);
      if (was.description != node.description) send(AccessibleEventKind::kDescriptionChange, id);
      const uint32_t flipped = (was.states ^ node.states) & ~Platform::kAccessibleFocused;
      if (flipped != 0) send(AccessibleEventKind::kStateChange, id, flipped);
      if (was.value != node.value || was.text != node.text) send(AccessibleEventKind::kValueChange, id);
      if (!SameBounds(was.bounds, node.bounds)) send(AccessibleEventKind::kBoundsChange, id);
      if ((node.states & Platform::kAccessibleFocused) != 0 && (was.states & Platform::kAccessibleFocused) == 0)
        focused = id;
    }
    if (old == before.end() && (node.states & Platform::kAccessibleFocused) != 0) focused = id;
  }
  if (focused >= 0) send(AccessibleEventKind::kFocus, focused, Platform::kAccessibleFocused);
}

bool CAccessibleTree::RequestDefaultAction(int id) {
  const AccessibleNode* node = Node(id);
  if (!node || node->action == Platform::AccessibleAction::kNone || (node->states & Platform::kAccessibleDisabled))
    return false;
  requests_.emplace_back(id, true);
  if (waker_) waker_();
  return true;
}

bool CAccessibleTree::RequestFocus(int id) {
  const AccessibleNode* node = Node(id);
  if (!node || id == 0 || (node->states & Platform::kAccessibleDisabled)) return false;
  const Target* target = TargetOf(id);
  if (!target || !IsKeyboardFocusable(target->first)) return false;
  requests_.emplace_back(id, false);
  if (waker_) waker_();
  return true;
}

void CAccessibleTree::RunRequests() {
  std::vector<std::pair<int, bool>> requests;
  requests.swap(requests_);
  for (const auto& [id, isAction] : requests) {
    const Target* target = TargetOf(id);
    if (!target) continue;
    CControlUI* control = target->first;
    const int item = target->second;
    if (!control->IsVisible() || !control->IsEnabled()) continue;
    if (!isAction) {
      host_.SetFocus(control);
    } else if (item >= 0) {
      if (auto* combo = static_cast<CComboUI*>(control->GetInterface(L"Combo"))) combo->SelectItem(item);
    } else {
      control->Activate();
    }
  }
}

}  // namespace SkinUI
