// The order a reader's eye takes over a window: rows from top to bottom,
// each row from left to right. A control joins the row above when its
// vertical middle lies within that row's first control, so controls of
// different heights on one line (a check box beside a button) stay in one
// row. Tab moves the focus in this order, and the accessibility tree lists
// its nodes in it.
#pragma once
#include <vector>

namespace SkinUI {

class CControlUI;

// Sorts `controls` in place by their current positions.
void SortInVisualOrder(std::vector<CControlUI*>& controls);

}  // namespace SkinUI
