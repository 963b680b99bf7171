/*
 * Computes one horizontal span per row of a rounded rectangle. Rows inside a corner band are inset
 * by the ellipse's horizontal offset at the row's centre; the other rows keep the full width.
 */
#include "skinui/window/round_rect_region.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {

std::vector<RowSpan> RoundRectRows(int width, int height, int ellipseWidth, int ellipseHeight) {
  std::vector<RowSpan> rows(static_cast<size_t>(std::max(0, height)), RowSpan{0, std::max(0, width)});
  if (ellipseWidth <= 0 || ellipseHeight <= 0 || width <= 0) return rows;
  // The rectangle is one pixel larger than the window on the right and bottom.
  const double outerWidth = width + 1.0;
  const double outerHeight = height + 1.0;
  // Capping the radii at the rectangle's size turns an oversized ellipse into a full pill shape.
  const double a = std::min(ellipseWidth, width + 1) / 2.0;
  const double b = std::min(ellipseHeight, height + 1) / 2.0;
  for (int y = 0; y < height; ++y) {
    const double centre = y + 0.5;
    double dy = 0.0;
    if (centre < b) dy = b - centre;
    else if (centre > outerHeight - b) dy = centre - (outerHeight - b);
    if (dy <= 0.0) continue;
    const double ratio = std::min(1.0, dy / b);
    // Example: a = b = 4, row 0. The centre is 0.5, dy = 3.5 and ratio = 0.875, so 4 × (1 −
    // √0.234) ≈ 2.06 gives an inset of 2, and the right end is width − 1.
    const int inset = static_cast<int>(std::lround(a * (1.0 - std::sqrt(1.0 - ratio * ratio))));
    rows[static_cast<size_t>(y)] =
        RowSpan{inset, std::min(width, static_cast<int>(outerWidth) - inset)};
  }
  return rows;
}

}  // namespace SkinUI
