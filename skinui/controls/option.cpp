/*
 * Gives a button a selected state, optionally tied to a named group. The option stays registered
 * in its host's group list while it has both a host and a group, and selecting a grouped option
 * deselects the group's other options. SetManager, SetGroup and the destructor keep that
 * registration in step. Activate runs the button's activation first, then selects or toggles.
 */
#include "skinui/controls/option.h"

#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

COptionUI::~COptionUI() {
  if (!group_.empty() && host_) host_->RemoveOptionGroup(group_, this);
}

void* COptionUI::GetInterface(const std::wstring& name) {
  if (name == L"Option") return this;
  return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CWindowHostUI* host, CControlUI* parent, bool init) {
  // Leaves the old host's group before the base class replaces host_, then joins the group in the
  // new host.
  if (host != host_ && host_ && !group_.empty()) host_->RemoveOptionGroup(group_, this);
  CButtonUI::SetManager(host, parent, init);
  if (host_ && !group_.empty()) host_->AddOptionGroup(group_, this);
}

void COptionUI::SetGroup(const std::wstring& group) {
  if (group == group_) return;
  if (host_ && !group_.empty()) host_->RemoveOptionGroup(group_, this);
  group_ = group;
  if (host_ && !group_.empty()) host_->AddOptionGroup(group_, this);
  // Applies the current state again without notifying, so a selected option clears the rest of its
  // new group.
  Selected(selected_, false);
}

void COptionUI::Selected(bool selected, bool notify) {
  const bool changed = selected_ != selected;
  selected_ = selected;
  if (selected_) buttonState_ |= UISTATE_SELECTED;
  else buttonState_ &= ~UISTATE_SELECTED;

  if (host_ && !group_.empty()) {
    if (selected_) {
      // Copy: deselecting others must not disturb the walk.
      const std::vector<CControlUI*> members = host_->GetOptionGroup(group_);
      for (CControlUI* member : members) {
        auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option"));
        if (option && option != this) option->Selected(false, notify);
      }
      if (changed && notify) host_->SendNotify(this, L"selectchanged");
    }
  } else if (changed && notify && host_) {
    host_->SendNotify(this, L"selectchanged");
  }
  if (changed) Invalidate();
}

bool COptionUI::Activate() {
  if (!CButtonUI::Activate()) return false;
  // Clicking an already selected grouped option keeps it selected.
  if (!group_.empty()) Selected(true);
  else Selected(!selected_);
  return true;
}

void COptionUI::SetEnabled(bool enabled) {
  CButtonUI::SetEnabled(enabled);
  if (!IsEnabled()) {
    // Drops hover and pressed bits, keeping only the selected state.
    if (selected_) buttonState_ = UISTATE_SELECTED;
    else buttonState_ = 0;
  }
}

const ControlAttributes& COptionUI::AttributeTable() {
  static const ControlAttributeTable<COptionUI> table(&CButtonUI::AttributeTable(), {
      {L"group", [](auto& c, auto& v) { c.SetGroup(v); }},
      {L"selected", [](auto& c, auto& v) { c.Selected(ParseBool(v)); }},
      {L"selectedimage", [](auto& c, auto& v) { c.selectedImage_ = ParseImageString(v); }},
      {L"selectedhotimage", [](auto& c, auto& v) { c.selectedHotImage_ = ParseImageString(v); }},
      // An option's fore image is the one it shows while selected.
      {L"foreimage", [](auto& c, auto& v) { c.selectedForeImage_ = ParseImageString(v); }},
      {L"selectedbkcolor", [](auto& c, auto& v) { c.selectedBkColor_ = ParseColor(v); }},
      {L"selectedtextcolor", [](auto& c, auto& v) { c.selectedTextColor_ = ParseColor(v); }},
  });
  return table;
}

void* CCheckBoxUI::GetInterface(const std::wstring& name) {
  if (name == L"CheckBox") return this;
  return COptionUI::GetInterface(name);
}

}  // namespace SkinUI
