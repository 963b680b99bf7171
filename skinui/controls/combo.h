// CComboUI ("Combo"): a drop-down list. Closed, it is a button that shows
// the selected item's text (the button's images, colours and border are
// its face); activating it (click, Enter, Space) asks the window to open
// the list in a popup window under it. Up and Down step through the items
// while it is closed. A new selection sends "itemselect" (wParam: the new
// index, lParam: the previous one, -1 for none).
// Attributes besides the button's: "itemheight" (a list row, default 24),
// "itemtextpadding" (l,t,r,b; default 8,0,8,0), "itemhotbkcolor" (the row
// under the mouse or the keyboard), "itemselectedbkcolor", "dropbkcolor",
// "dropbordercolor".
#pragma once
#include <string>
#include <vector>

#include "skinui/controls/button.h"

namespace SkinUI {

class CComboUI : public CButtonUI {
 public:
  CComboUI();
  std::wstring GetClass() const override { return L"Combo"; }
  void* GetInterface(const std::wstring& name) override;

  void AddItem(const std::wstring& text);
  void RemoveAllItems();
  int GetCount() const { return static_cast<int>(items_.size()); }
  const std::wstring& GetItemText(int index) const;
  int GetCurSel() const { return curSel_; }
  // False (and nothing changes) for an index outside the list.
  bool SelectItem(int index, bool notify = true);

  bool Activate() override;
  void DoEvent(TEventUI& event) override;

  int GetItemHeight() const { return itemHeight_; }
  const SkinRect& GetItemTextPadding() const { return itemTextPadding_; }
  uint32_t GetItemHotBkColor() const { return itemHotBkColor_; }
  uint32_t GetItemSelectedBkColor() const { return itemSelectedBkColor_; }
  uint32_t GetDropBkColor() const { return dropBkColor_; }
  uint32_t GetDropBorderColor() const { return dropBorderColor_; }

  static const ControlAttributes& AttributeTable();
  const ControlAttributes& GetAttributeTable() const override { return AttributeTable(); }

 private:
  std::vector<std::wstring> items_;
  int curSel_ = -1;
  int itemHeight_ = 24;
  SkinRect itemTextPadding_{8, 0, 8, 0};
  uint32_t itemHotBkColor_ = 0xFFE8F1FF;
  uint32_t itemSelectedBkColor_ = 0xFFD6E6FF;
  uint32_t dropBkColor_ = 0xFFFFFFFF;
  uint32_t dropBorderColor_ = 0xFFC9D1E0;
};

}  // namespace SkinUI
