/*
 * Builds drop-shadow bitmaps. ComputeShadowBitmap places the owner's row spans in a canvas
 * enlarged by size on each side and erodes them by sharpness minus size. It then stamps the radial
 * kernel of ShadowKernelPixel on each edge pixel of the eroded spans, keeping the larger value,
 * fills the eroded interior solid, and clears the pixels the offset owner covers.
 * ComputeImageShadowBitmap instead nine-slices a skin image into an enlarged canvas and skips its
 * middle cell.
 */
#include "skinui/window/shadow_bitmap.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {
namespace {

// Inclusive span; empty when left > right.
struct Span {
  int left = 0;
  int right = -1;
  bool Empty() const { return left > right; }
  bool Covers(int x) const { return x >= left && x <= right; }
};

Span Intersect(const Span& a, const Span& b) { return Span{std::max(a.left, b.left), std::min(a.right, b.right)}; }

uint32_t Premultiplied(uint32_t colorRef, unsigned alpha) {
  // The input has red in the low byte; the output is 0xAARRGGBB with each channel scaled by alpha.
  // For example, red 255 at alpha 128 gives 128 << 16 plus the alpha.
  const unsigned red = colorRef & 0xFF, green = (colorRef >> 8) & 0xFF, blue = (colorRef >> 16) & 0xFF;
  return (alpha << 24) | ((red * alpha / 255) << 16) | ((green * alpha / 255) << 8) | (blue * alpha / 255);
}

}  // namespace

uint32_t ShadowKernelPixel(const ShadowParams& params, int x, int y) {
  const int k = params.sharpness, s = params.size, d = params.darkness;
  const int r = std::max(k, s);
  if (std::abs(x) > r || std::abs(y) > r) return 0;
  const double distance = std::sqrt(static_cast<double>(x * x + y * y));
  const double inner = std::max(0, s - k);
  unsigned alpha = 0;
  // Full darkness within size − sharpness, then a linear fall-off over sharpness + 1 pixels.
  // Example: size 0, sharpness 5, darkness 150 give 150 at distance 0, 75 at distance 3 and 25 at
  // distance 5.
  if (distance < inner) {
    alpha = static_cast<unsigned>(d);
  } else if (distance <= r) {
    const double value = (1.0 - (distance - inner) / (k + 1)) * d;
    alpha = value > 0 ? static_cast<unsigned>(value) : 0;
  }
  return Premultiplied(params.color, std::min(255u, alpha));
}

CCanvas ComputeShadowBitmap(const std::vector<RowSpan>& ownerRows, int ownerWidth, const ShadowParams& params) {
  const int s = params.size, k = params.sharpness;
  const int ownerHeight = static_cast<int>(ownerRows.size());
  const int width = ownerWidth + 2 * s, height = ownerHeight + 2 * s;
  CCanvas bitmap;
  // The canvas stays empty when the enlarged size is not positive, for example when a negative
  // size exceeds half the owner.
  if (width <= 0 || height <= 0) return bitmap;
  bitmap.Resize(width, height);

  // 1. The owner's outline moved by the size: the solid span of each row.
  std::vector<Span> spans(static_cast<size_t>(height));
  for (int y = 0; y < ownerHeight; ++y) {
    const RowSpan& row = ownerRows[static_cast<size_t>(y)];
    const int target = y + s;
    // Rows with no pixels keep the default empty span; the exclusive right end becomes inclusive
    // here.
    if (row.right <= row.left || target < 0 || target >= height) continue;
    spans[static_cast<size_t>(target)] = Span{row.left + s, row.right - 1 + s};
  }
  // 2. Shrink k - s times.
  for (int round = 0; round < k - s; ++round) {
    std::vector<Span> shrunk(spans.size());
    for (int y = 0; y < height; ++y) {
      if (y == 0 || y == height - 1) continue;
      Span span = Intersect(Intersect(spans[static_cast<size_t>(y - 1)], spans[static_cast<size_t>(y)]),
                            spans[static_cast<size_t>(y + 1)]);
      if (span.Empty()) continue;
      shrunk[static_cast<size_t>(y)] = Span{span.left + 1, span.right - 1};
    }
    spans.swap(shrunk);
  }

  // 3. The kernel.
  const int r = std::max(k, s);
  const int side = 2 * r + 1;
  std::vector<uint32_t> kernel(static_cast<size_t>(side) * side);
  for (int y = -r; y <= r; ++y) {
    for (int x = -r; x <= r; ++x) kernel[static_cast<size_t>(y + r) * side + (x + r)] = ShadowKernelPixel(params, x, y);
  }
  // Alpha is the top byte and all kernel pixels share one colour, so taking the max keeps the
  // darker of overlapping stamps.
  auto stamp = [&](int cx, int cy) {
    for (int y = std::max(0, cy - r); y <= std::min(height - 1, cy + r); ++y) {
      uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * width;
      const uint32_t* kernelRow = kernel.data() + static_cast<size_t>(y - cy + r) * side;
      for (int x = std::max(0, cx - r); x <= std::min(width - 1, cx + r); ++x) {
        row[x] = std::max(row[x], kernelRow[x - cx + r]);
      }
    }
  };
  // 4. Stamp it on the edge pixels of the shrunk spans: both ends of every
  // span, and the pixels the row above or below does not cover (the top and
  // bottom edges, so those soften as the sides do).
  const Span none;
  for (int y = r; y < height - r; ++y) {
    const Span& span = spans[static_cast<size_t>(y)];
    if (span.Empty()) continue;
    const Span& above = y > 0 ? spans[static_cast<size_t>(y - 1)] : none;
    const Span& below = y + 1 < height ? spans[static_cast<size_t>(y + 1)] : none;
    for (int x = span.left; x <= span.right; ++x) {
      if (x == span.left || x == span.right || !above.Covers(x) || !below.Covers(x)) stamp(x, y);
    }
  }
  // 5. The inside in the full darkness, except where the owner itself lies.
  const uint32_t solid = Premultiplied(params.color, static_cast<unsigned>(std::clamp(params.darkness, 0, 255)));
  for (int y = 0; y < height; ++y) {
    uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * width;
    const Span& span = spans[static_cast<size_t>(y)];
    for (int x = std::max(0, span.left); x <= std::min(width - 1, span.right); ++x) row[x] = solid;
    const int ownerY = y + params.offsetY - s;
    if (ownerY < 0 || ownerY >= ownerHeight) continue;
    const RowSpan& owner = ownerRows[static_cast<size_t>(ownerY)];
    // The owner sits at (size − offsetX, size − offsetY) in the bitmap. For example, size 10 and
    // offsetX 4 shift the owner's columns by 6; clearing them leaves the shadow visible only
    // around the owner.
    const int shift = s - params.offsetX;
    for (int x = std::max(0, owner.left + shift); x < std::min(width, owner.right + shift); ++x) row[x] = 0;
  }
  return bitmap;
}

CCanvas ComputeImageShadowBitmap(const SkinImage& image, int ownerWidth, int ownerHeight, const SkinRect& corner,
                                 const SkinRect& holeOffset) {
  const int width = ownerWidth + corner.left + corner.right;
  const int height = ownerHeight + corner.top + corner.bottom;
  CCanvas bitmap;
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return bitmap;
  bitmap.Resize(width, height);
  // The slice borders include the corner margin, so the image's edges cover the area outside the
  // owner as well.
  const SkinRect insets{holeOffset.left + corner.left, holeOffset.top + corner.top, holeOffset.right + corner.right,
                        holeOffset.bottom + corner.bottom};
  // One axis of the nine-slice: destination coordinate to source coordinate
  // (nearest), with the two insets kept 1:1 and the middle stretched; -1 in
  // the middle band marks the hole.
  auto mapAxis = [](int d, int destSize, int sourceSize, int first, int last, bool& middle) {
    middle = false;
    if (d < first) return std::min(d, sourceSize - 1);
    if (d >= destSize - last) return std::clamp(sourceSize - (destSize - d), 0, sourceSize - 1);
    middle = true;
    const int destMiddle = destSize - first - last, sourceMiddle = sourceSize - first - last;
    // When either middle band is empty or negative, the whole band maps to the first source pixel
    // after the leading inset.
    if (destMiddle <= 0 || sourceMiddle <= 0) return std::clamp(first, 0, sourceSize - 1);
    return std::clamp(first + (d - first) * sourceMiddle / destMiddle, 0, sourceSize - 1);
  };
  for (int y = 0; y < height; ++y) {
    bool middleY = false;
    const int sy = mapAxis(y, height, image.height, insets.top, insets.bottom, middleY);
    uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      bool middleX = false;
      const int sx = mapAxis(x, width, image.width, insets.left, insets.right, middleX);
      // Pixels of the hole are skipped, so they keep what Resize gave the canvas.
      if (middleX && middleY) continue;  // the hole
      row[x] = image.pixels[static_cast<size_t>(sy) * image.width + sx];
    }
  }
  return bitmap;
}

}  // namespace SkinUI
