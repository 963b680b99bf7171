/*
 * Implements the closed drop-down: a list of item strings, the selected index curSel_ (-1 for
 * none) copied into the button text, and activation that asks the host to open the list when there
 * are items. SelectItem is used both by the Up and Down keys and by callers, and it notifies only
 * when the selection actually changes. The extra attributes hold list geometry and colours, which
 * are read when the popup markup is built.
 */
#include "skinui/controls/combo.h"

#include <algorithm>

#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

constexpr wchar_t kVirtualKeyUp = 0x26;
constexpr wchar_t kVirtualKeyDown = 0x28;

}  // namespace

// Items are left-aligned, replacing the centred style the button constructor set first.
CComboUI::CComboUI() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_LEFT; }

void* CComboUI::GetInterface(const std::wstring& name) {
  if (name == L"Combo") return this;
  return CButtonUI::GetInterface(name);
}

void CComboUI::AddItem(const std::wstring& text) { items_.push_back(text); }

// Resetting curSel_ and the text keeps the face matching an empty list; no itemselect is sent.
void CComboUI::RemoveAllItems() {
  items_.clear();
  curSel_ = -1;
  SetText(L"");
}

const std::wstring& CComboUI::GetItemText(int index) const {
  // Out-of-range indexes, -1 included, get a reference to a static empty string that lives as long
  // as the program.
  static const std::wstring none;
  return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)] : none;
}

bool CComboUI::SelectItem(int index, bool notify) {
  if (index < 0 || index >= GetCount()) return false;
  const int previous = curSel_;
  curSel_ = index;
  SetText(items_[static_cast<size_t>(index)]);
  // Reselecting the current item still sets the text but sends nothing; when nothing was selected
  // before, the previous index is sent as -1.
  if (notify && host_ && previous != index) {
    host_->SendNotify(this, L"itemselect", static_cast<uintptr_t>(index), previous);
  }
  return true;
}

bool CComboUI::Activate() {
  if (!CControlUI::Activate()) return false;
  // Returns true even when no list opens because the list is empty or there is no host.
  if (host_ && GetCount() > 0) host_->OpenDropDown(this);
  return true;
}

void CComboUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN && IsKeyboardEnabled() && IsEnabled() &&
      (event.chKey == kVirtualKeyUp || event.chKey == kVirtualKeyDown)) {
    const int step = event.chKey == kVirtualKeyUp ? -1 : 1;
    // The target is clamped to the list ends. Down on the last item reselects it silently, and Up
    // with nothing selected (-1 - 1 = -2) becomes 0 and selects the first item. With an empty list
    // the target is 0, and SelectItem rejects it.
    SelectItem(std::clamp(curSel_ + step, 0, std::max(0, GetCount() - 1)));
    return;
  }
  CButtonUI::DoEvent(event);
}

const ControlAttributes& CComboUI::AttributeTable() {
  // Item height is clamped to 1..kMaxControlSize, so rows and the popup height stay positive.
  static const ControlAttributeTable<CComboUI> table(&CButtonUI::AttributeTable(), {
      {L"itemheight", [](auto& c, auto& v) { c.itemHeight_ = std::clamp(ParseInt(v), 1, kMaxControlSize); }},
      {L"itemtextpadding", [](auto& c, auto& v) { c.itemTextPadding_ = ParseRect(v); }},
      {L"itemhotbkcolor", [](auto& c, auto& v) { c.itemHotBkColor_ = ParseColor(v); }},
      {L"itemselectedbkcolor", [](auto& c, auto& v) { c.itemSelectedBkColor_ = ParseColor(v); }},
      {L"dropbkcolor", [](auto& c, auto& v) { c.dropBkColor_ = ParseColor(v); }},
      {L"dropbordercolor", [](auto& c, auto& v) { c.dropBorderColor_ = ParseColor(v); }},
  });
  return table;
}

}  // namespace SkinUI
