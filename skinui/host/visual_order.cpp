#include "skinui/host/visual_order.h"

#include "skinui/controls/control.h"

namespace SkinUI {

namespace {

// Insertion sorts (stable, and small in the program: these lists hold a
// window's controls, a few dozen at most).
template <typename Before>
void SortRange(CControlUI** first, CControlUI** last, Before before) {
  for (CControlUI** i = first + (first != last ? 1 : 0); i < last; ++i) {
    CControlUI* moving = *i;
    CControlUI** j = i;
    for (; j > first && before(moving, *(j - 1)); --j) *j = *(j - 1);
    *j = moving;
  }
}

}  // namespace

void SortInVisualOrder(std::vector<CControlUI*>& controls) {
  if (controls.empty()) return;
  CControlUI** begin = controls.data();
  CControlUI** end = begin + controls.size();
  SortRange(begin, end, [](CControlUI* a, CControlUI* b) { return a->GetPos().top < b->GetPos().top; });
  CControlUI** rowStart = begin;
  while (rowStart != end) {
    const SkinRect first = (*rowStart)->GetPos();
    const int bottom = first.bottom > first.top ? first.bottom : first.top + 1;
    CControlUI** rowEnd = rowStart + 1;
    while (rowEnd != end) {
      const SkinRect& rect = (*rowEnd)->GetPos();
      const int middle = (rect.top + rect.bottom) / 2;
      if (middle < first.top || middle >= bottom) break;
      ++rowEnd;
    }
    SortRange(rowStart, rowEnd, [](CControlUI* a, CControlUI* b) { return a->GetPos().left < b->GetPos().left; });
    rowStart = rowEnd;
  }
}

}  // namespace SkinUI
