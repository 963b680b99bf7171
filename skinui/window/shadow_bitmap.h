// The drop-shadow bitmaps of a window, as pure functions: the computed
// shadow from the owner's outline (one span per row) with size, sharpness,
// darkness, offsets and colour, and the image shadow (a nine-slice image
// with its centre left out). Pixels are premultiplied 0xAARRGGBB.
#pragma once
#include <cstdint>
#include <vector>

#include "skinui/geometry.h"
#include "skinui/paint/canvas.h"
#include "skinui/skin_image.h"
#include "skinui/window/round_rect_region.h"

namespace SkinUI {

struct ShadowParams {
  int size = 0;          // -20..20
  int sharpness = 5;     // 0..20
  int darkness = 150;    // 0..255
  int offsetX = 5;       // -20..20
  int offsetY = 5;
  uint32_t color = 0;    // a colour reference: red in the lowest byte, then green, blue; top byte ignored
};

// The kernel pixel (premultiplied colour with its alpha) at offset (x, y).
uint32_t ShadowKernelPixel(const ShadowParams& params, int x, int y);

// A (W + 2·size) × (H + 2·size) bitmap for an owner of W × H pixels whose
// outline is `ownerRows` (H rows). Empty for a non-positive size.
CCanvas ComputeShadowBitmap(const std::vector<RowSpan>& ownerRows, int ownerWidth, const ShadowParams& params);

// The image shadow: (W + corner.left + corner.right) × (H + corner.top +
// corner.bottom), the image drawn nine-sliced over it with the centre left
// transparent; the slice insets are `holeOffset` + `corner`.
CCanvas ComputeImageShadowBitmap(const SkinImage& image, int ownerWidth, int ownerHeight, const SkinRect& corner,
                                 const SkinRect& holeOffset);

}  // namespace SkinUI
