/*
 * Sorts controls into reading order in two passes: a stable sort by top edge, then a stable sort
 * by left edge within each row.
 */
#include "skinui/host/visual_order.h"

#include <algorithm>

#include "skinui/controls/control.h"

namespace SkinUI {

void SortInVisualOrder(std::vector<CControlUI*>& controls) {
  std::stable_sort(controls.begin(), controls.end(),
                   [](CControlUI* a, CControlUI* b) { return a->GetPos().top < b->GetPos().top; });
  auto rowStart = controls.begin();
  while (rowStart != controls.end()) {
    const SkinRect& first = (*rowStart)->GetPos();
    auto rowEnd = std::find_if(rowStart + 1, controls.end(), [&first](CControlUI* control) {
      const SkinRect& rect = control->GetPos();
      const int middle = (rect.top + rect.bottom) / 2;
      // A row ends at the first control whose middle lies outside the first control's span, which
      // counts as at least one pixel tall; with a first control at 10..30, one at 15..25 (middle
      // 20) joins its row.
      return middle < first.top || middle >= std::max(first.bottom, first.top + 1);
    });
    std::stable_sort(rowStart, rowEnd,
                     [](CControlUI* a, CControlUI* b) { return a->GetPos().left < b->GetPos().left; });
    rowStart = rowEnd;
  }
}

}  // namespace SkinUI
