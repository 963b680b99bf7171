/*
 * Keeps exactly one page of the container on show and tracks it in currentSelection_, which is -1
 * when there are no pages or none is chosen. The overrides of AddAt, RemoveAt and RemoveAll keep
 * that index in step with the list as pages come and go. SelectItem is the one place that changes
 * which page is shown: it hides every other page and can notify the host. SetPos gives the
 * selected page the inner rectangle, minus its padding and within its size limits. Floating pages
 * are placed on their own.
 */
#include "skinui/layouts/tab_layout.h"

#include <algorithm>

#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

void* CTabLayoutUI::GetInterface(const std::wstring& name) {
  if (name == L"TabLayout") return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::AddAt(std::unique_ptr<CControlUI> page, int index) {
  CControlUI* control = page.get();
  // The base class may refuse the page, and then destroys it, so the raw pointer taken above is
  // used only after a success.
  if (!CContainerUI::AddAt(std::move(page), index)) return false;
  if (currentSelection_ == -1 && control->IsVisible()) {
    // The position comes from the list because GetItemIndex reports where the page actually went.
    currentSelection_ = GetItemIndex(control);
  } else {
    // A page inserted at or before the selected one pushes it one place right. For example, with
    // page 2 selected, adding at 1 moves the selection to 3.
    if (index <= currentSelection_) ++currentSelection_;
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // Checked first so that the selection is captured only for a valid removal.
  const int selected = currentSelection_;
  if (!CContainerUI::RemoveAt(index)) return false;
  if (GetCount() == 0) {
    currentSelection_ = -1;
  } else if (index == selected) {
    // Reset before SelectItem(0); otherwise, after removing page 0 while it was selected, the
    // index would still read 0, SelectItem would return early, and the new page 0 would stay
    // hidden.
    currentSelection_ = -1;
    SelectItem(0);
  } else if (index < selected) {
    // A page removed before the selection shifts it one place left.
    --currentSelection_;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  currentSelection_ = -1;
  CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index, bool notify) {
  if (index < 0 || index >= GetCount()) return false;
  // An early return with no notification and no visibility change.
  if (index == currentSelection_) return true;
  const int previous = currentSelection_;
  currentSelection_ = index;
  // Every page is set explicitly, so any page made visible by hand is hidden again.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  NeedParentUpdate();
  NeedUpdate();
  if (notify && host_) {
    // wParam carries the new index and lParam the previous one, which is -1 after the selected
    // page was removed.
    host_->SendNotify(this, L"tabselect", static_cast<uintptr_t>(currentSelection_), static_cast<intptr_t>(previous));
  }
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool notify) {
  const int index = GetItemIndex(control);
  return index >= 0 && SelectItem(index, notify);
}

void CTabLayoutUI::SetPos(const SkinRect& rect, bool needInvalidate) {
  CControlUI::SetPos(rect, needInvalidate);
  const SkinRect inner = InnerRect();
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* page = GetItemAt(i);
    // Hidden pages, which normally means every page but the selected one, keep their old
    // rectangles.
    if (!page->IsVisible()) continue;
    if (page->IsFloat()) {
      // Floating pages get the whole inner rectangle whether or not they are selected.
      page->SetFloatPos(inner);
      continue;
    }
    if (i != currentSelection_) continue;
    const SkinRect& padding = page->GetPadding();
    SkinRect area{inner.left + padding.left, inner.top + padding.top, inner.right - padding.right,
                  inner.bottom - padding.bottom};
    // The minimum wins over the maximum and over the space available. For example, with area 300,
    // max 200 and min 50 the width is 200, but with area 30 it is 50, overflowing the area.
    int width = std::max(page->GetMinWidth(), std::min(area.Width(), page->GetMaxWidth()));
    int height = std::max(page->GetMinHeight(), std::min(area.Height(), page->GetMaxHeight()));
    // max(0, …) keeps a negative minimum or an area inverted by large padding from producing an
    // inverted rectangle.
    page->SetPos(SkinRect{area.left, area.top, area.left + std::max(0, width), area.top + std::max(0, height)}, false);
  }
}

const ControlAttributes& CTabLayoutUI::AttributeTable() {
  static const ControlAttributeTable<CTabLayoutUI> table(&CContainerUI::AttributeTable(), {
      {L"selectedid",
       [](auto& c, auto& v) {
         // An index with no page yet is refused by SelectItem. Notification is left on, but
         // nothing is sent while host_ is null.
         c.SelectItem(ParseInt(v));
         c.AddCustomAttribute(L"selectedid", v);  // kept for the window's own reading
       }},
  });
  return table;
}

}  // namespace SkinUI
