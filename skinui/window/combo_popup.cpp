/*
 * Runs the open list of a combo as an owned modal window. ShowComboPopup builds a CComboPopupWnd
 * from the combo's list markup, places it under or above the combo in pixels and waits in
 * ShowModal. Inside, current_ is the highlighted row, moved by the keys and by mouse-over, and
 * MarkRows repaints the row backgrounds and the focus from it. Choose stores chosen_ and closes
 * with code 1. The combo's selection changes only after the modal loop returns, so Escape, lost
 * activation or Enter with no row leaves it as it was.
 */
#include "skinui/window/combo_popup.h"

#include <algorithm>
#include <cmath>

#include "platform/window_messages.h"
#include "skinui/accessibility/control_semantics.h"
#include "skinui/controls/combo.h"
#include "skinui/controls/combo_list_markup.h"
#include "skinui/window/skin_window_base.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

using namespace Platform;

class CComboPopupWnd : public SkinWindowBase {
 public:
  // current_ starts at the combo's selection, so Enter without moving chooses that row again, and
  // Up or Down from -1 lands on row 0.
  explicit CComboPopupWnd(CComboUI& combo) : combo_(combo), markup_(ComboPopupMarkup(combo)), current_(combo.GetCurSel()) {}
  ~CComboPopupWnd() override {
    if (GetHWND()) DestroyNativeWindow(GetHWND());
  }
  int Chosen() const { return chosen_; }

 protected:
  std::wstring WindowClassName() const override { return L"VelmoraComboList"; }
  std::wstring SkinFile() const override { return markup_; }
  void OnWindowReady() override { MarkRows(); }
  // A list that drops down, not a dialog, called what its list is called.
  bool IsDialogWindow() const override { return false; }
  std::wstring AccessibleTitle() const override { return AccessibleNameOf(&combo_); }

  void OnClick(TNotifyUI& msg) override {
    const int row = RowOf(msg.pSender);
    if (row >= 0) Choose(row);
  }

  bool OnDefaultKey(unsigned key) override {
    if (key == VK_ESCAPE) {
      Close(0);
      return true;
    }
    if (key == VK_RETURN) {
      // With no selection and no keyboard or mouse movement, current_ is still -1, so Enter just
      // closes without a choice.
      if (current_ >= 0) Choose(current_);
      else Close(0);
      return true;
    }
    return false;
  }

  intptr_t OnKeyDown(uintptr_t key, bool& handled) override {
    const int last = combo_.GetCount() - 1;
    handled = true;
    switch (key) {
      case VK_UP: current_ = std::max(0, current_ - 1); break;
      // last is the highest row index; Down stops there, and Up stops at row 0.
      case VK_DOWN: current_ = std::min(last, current_ + 1); break;
      case VK_HOME: current_ = 0; break;
      case VK_END: current_ = last; break;
      default: handled = false; return 0;
    }
    MarkRows();
    return 0;
  }

  intptr_t HandleOtherMessage(unsigned message, uintptr_t wParam, intptr_t lParam, bool& handled) override {
    // A click elsewhere takes the activation away: the list closes as a menu does.
    if (message == WM_ACTIVATE) {
      // Deactivation closes only after the list has been active once, and only when no row was
      // chosen, because Choose has already posted its own close.
      if (wParam != WA_INACTIVE) wasActive_ = true;
      else if (wasActive_ && chosen_ < 0) Close(0);
    }
    return SkinWindowBase::HandleOtherMessage(message, wParam, lParam, handled);
  }

  void Notify(TNotifyUI& msg) override {
    if (msg.sType == L"mouseenter") {
      const int row = RowOf(msg.pSender);
      if (row >= 0 && row != current_) {
        current_ = row;
        MarkRows();
      }
    }
    SkinWindowBase::Notify(msg);
  }

 private:
  int RowOf(CControlUI* control) const {
    if (!control) return -1;
    const std::wstring& name = control->GetName();
    // Only names of the form "item" followed by digits count. For example, "item12" gives 12 when
    // the combo has more than 12 rows, while "item", "itemx" and "item3a" give -1.
    if (name.compare(0, 4, L"item") != 0 || name.size() == 4) return -1;
    int row = 0;
    for (size_t i = 4; i < name.size(); ++i) {
      // Stopping once row exceeds the count keeps a long run of digits from overflowing the int.
      if (name[i] < L'0' || name[i] > L'9' || row > combo_.GetCount()) return -1;
      row = row * 10 + (name[i] - L'0');
    }
    return row < combo_.GetCount() ? row : -1;
  }

  void MarkRows() {
    for (int row = 0; row < combo_.GetCount(); ++row) {
      CControlUI* item = Host().FindControl(L"item" + std::to_wstring(row));
      if (!item) continue;
      // When the keyboard's row is also the selected row, the hot colour wins; every other row
      // gets 0, which clears an earlier highlight.
      const uint32_t color = row == current_ ? combo_.GetItemHotBkColor()
                             : row == combo_.GetCurSel() ? combo_.GetItemSelectedBkColor()
                                                         : 0;
      item->SetBkColor(color);
      // The keyboard's row has the focus, so a screen reader follows the arrows.
      if (row == current_) Host().SetFocus(item, false);
    }
  }

  void Choose(int row) {
    chosen_ = row;
    Close(1);
  }

  CComboUI& combo_;
  std::wstring markup_;
  int current_ = -1;
  int chosen_ = -1;
  bool wasActive_ = false;
};

}  // namespace

void ShowComboPopup(CComboUI& combo, WindowHandle owner) {
  CComboPopupWnd popup(combo);
  const SkinRect& pos = combo.GetPos();
  const int rows = combo.GetCount();
  // Height in skin units: one item height per row plus 2.
  const int height = rows * combo.GetItemHeight() + 2;
  if (!popup.Create(owner, L"VelmoraComboList", std::max(1, pos.right - pos.left), height)) return;
  // Under the combo, or above it when the work area ends first.
  const double scale = WindowScale();
  const PixelRect frame = GetWindowRect(owner);
  const PixelRect work = GetWorkArea(owner);
  // pos is in skin units inside the owner, so it is scaled to pixels and added to the owner's
  // frame. For example, at scale 1.5 a pos.bottom of 20 puts the list 30 pixels below frame.top.
  const int x = frame.left + static_cast<int>(std::lround(pos.left * scale));
  int y = frame.top + static_cast<int>(std::lround(pos.bottom * scale));
  const int pixelHeight = static_cast<int>(std::lround(height * scale));
  // Example: work.bottom 1000, y 900 and pixelHeight 150 give 1050, past the end, so the list's
  // bottom moves to the combo's top, but not above work.top.
  if (y + pixelHeight > work.bottom && !work.IsEmpty()) {
    y = std::max(work.top, frame.top + static_cast<int>(std::lround(pos.top * scale)) - pixelHeight);
  }
  MoveWindowTo(popup.GetHWND(), x, y);
  popup.ShowModal();
  if (popup.Chosen() >= 0) combo.SelectItem(popup.Chosen(), true);
}

}  // namespace SkinUI
