// The outline of a window with round corners, as one pixel span per row:
// the rounded rectangle (0, 0, width + 1, height + 1) with a corner ellipse
// of the given size, cut to the window. Used for the window's shape and as
// the outline its shadow is computed from.
#pragma once
#include <vector>

namespace SkinUI {

// Pixels [left, right) of a row are inside; left >= right: none.
struct RowSpan {
  int left = 0;
  int right = 0;
};

// `height` rows; without an ellipse every row is [0, width).
std::vector<RowSpan> RoundRectRows(int width, int height, int ellipseWidth, int ellipseHeight);

}  // namespace SkinUI
