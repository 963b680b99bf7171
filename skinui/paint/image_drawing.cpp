// The drawing of image strings: the image from the host's table, its source
// part cut into nine slices by the corner insets and laid onto the
// destination (corners at their size, edges stretched along, the centre
// stretched, tiled or left out).
#include <algorithm>

#include "skinui/paint/painter.h"
#include "skinui/paint/scaled_image_cache.h"
#include "skinui/window_host.h"

namespace SkinUI {

void CPainter::DrawSlice(const SkinRect& dest, const SkinRect& source, const SkinImage& image, uint8_t alpha) {
  // Slices with no size, or outside the paint area, are skipped.
  if (dest.IsEmpty() || source.IsEmpty() || !dest.Intersects(area_)) return;
  const BitmapView bitmap{image.pixels.data(), image.width, image.height, image.width};
  const SkinRect pixels = ToPixels(dest);
  // At scale 1 the bitmap is drawn directly with nearest sampling.
  if (scale_ == 1.0) {
    canvas_.DrawBitmap(pixels, bitmap, source, alpha, StretchFilter::kNearest);
    return;
  }
  // Scaled: filtered once per size and kept, then copied one to one.
  const BitmapView scaled = host_->ScaledImages().Get(image, source, pixels.Width(), pixels.Height());
  if (scaled.pixels) {
    canvas_.DrawBitmap(pixels, scaled, SkinRect{0, 0, scaled.width, scaled.height}, alpha, StretchFilter::kNearest);
  } else {
    // If the cache returns no pixels, the slice is filtered on the fly instead.
    canvas_.DrawBitmap(pixels, bitmap, source, alpha, StretchFilter::kBilinear);
  }
}

// Returns false when nothing could be drawn; the button paint hooks rely on this to fall back to
// the normal image.
bool CPainter::DrawImage(const SkinRect& controlRect, const ImageDrawSpec& image) {
  if (image.IsEmpty() || !host_) return false;
  const SkinImage* bitmapImage = host_->GetImageEx(image.name, image.type, image.mask);
  if (!bitmapImage || bitmapImage->width <= 0 || bitmapImage->height <= 0) return false;
  const SkinImage& bitmap = *bitmapImage;

  SkinRect source = image.sourceRect;
  // A zero source rectangle means the whole image, and any source is cut to the bitmap's bounds.
  if (source.IsZero()) source = SkinRect{0, 0, bitmap.width, bitmap.height};
  source.right = std::min(source.right, bitmap.width);
  source.bottom = std::min(source.bottom, bitmap.height);
  source.left = std::max(source.left, 0);
  source.top = std::max(source.top, 0);
  if (source.IsEmpty()) return false;

  SkinRect dest = controlRect;
  if (image.hasDest && !image.dest.IsZero()) {
    // The dest offsets are relative to the control's top-left corner. Only the right and bottom
    // are cut to the control.
    dest = SkinRect{controlRect.left + image.dest.left, controlRect.top + image.dest.top,
                    controlRect.left + image.dest.right, controlRect.top + image.dest.bottom};
    dest.right = std::min(dest.right, controlRect.right);
    dest.bottom = std::min(dest.bottom, controlRect.bottom);
  }
  if (!dest.Intersects(controlRect) || !dest.Intersects(area_)) return false;

  const SkinRect& c = image.corner;
  const uint8_t alpha = image.fade;
  // Centre.
  const SkinRect centreDest{dest.left + c.left, dest.top + c.top, dest.right - c.right, dest.bottom - c.bottom};
  const SkinRect centreSource{source.left + c.left, source.top + c.top, source.right - c.right,
                              source.bottom - c.bottom};
  // hole leaves the centre unpainted, so only the frame of slices is drawn.
  if (!image.hole && !centreDest.IsEmpty() && !centreSource.IsEmpty() && centreDest.Intersects(area_)) {
    if (!image.xtiled && !image.ytiled) {
      DrawSlice(centreDest, centreSource, bitmap, alpha);
    } else {
      // Whole tiles at the source size from the top left; the last one cut.
      const int tileWidth = image.xtiled ? centreSource.Width() : centreDest.Width();
      const int tileHeight = image.ytiled ? centreSource.Height() : centreDest.Height();
      // Only the tiles that meet the paint area, so a huge control with a
      // one-pixel tile costs no more than the area itself.
      const int firstTop = centreDest.top + std::max(0, area_.top - centreDest.top) / tileHeight * tileHeight;
      const int firstLeft = centreDest.left + std::max(0, area_.left - centreDest.left) / tileWidth * tileWidth;
      const int endTop = std::min(centreDest.bottom, area_.bottom);
      const int endLeft = std::min(centreDest.right, area_.right);
      for (int top = firstTop; top < endTop; top += tileHeight) {
        const int height = std::min(tileHeight, centreDest.bottom - top);
        // When tiled, the last tile's source is cut to the same height, so the image is cropped
        // rather than squeezed.
        const int sourceHeight = image.ytiled ? height : centreSource.Height();
        for (int left = firstLeft; left < endLeft; left += tileWidth) {
          const int width = std::min(tileWidth, centreDest.right - left);
          const int sourceWidth = image.xtiled ? width : centreSource.Width();
          DrawSlice(SkinRect{left, top, left + width, top + height},
                    SkinRect{centreSource.left, centreSource.top, centreSource.left + sourceWidth,
                             centreSource.top + sourceHeight},
                    bitmap, alpha);
        }
      }
    }
  }
  // With no corner insets the centre already covered the whole destination, and the call still
  // reports success.
  if (c.IsZero()) return true;
  // Corners at their source size.
  DrawSlice(SkinRect{dest.left, dest.top, dest.left + c.left, dest.top + c.top},
            SkinRect{source.left, source.top, source.left + c.left, source.top + c.top}, bitmap, alpha);
  DrawSlice(SkinRect{dest.right - c.right, dest.top, dest.right, dest.top + c.top},
            SkinRect{source.right - c.right, source.top, source.right, source.top + c.top}, bitmap, alpha);
  DrawSlice(SkinRect{dest.left, dest.bottom - c.bottom, dest.left + c.left, dest.bottom},
            SkinRect{source.left, source.bottom - c.bottom, source.left + c.left, source.bottom}, bitmap, alpha);
  DrawSlice(SkinRect{dest.right - c.right, dest.bottom - c.bottom, dest.right, dest.bottom},
            SkinRect{source.right - c.right, source.bottom - c.bottom, source.right, source.bottom}, bitmap, alpha);
  // Edges stretched along their long side.
  DrawSlice(SkinRect{dest.left + c.left, dest.top, dest.right - c.right, dest.top + c.top},
            SkinRect{source.left + c.left, source.top, source.right - c.right, source.top + c.top}, bitmap, alpha);
  DrawSlice(SkinRect{dest.left + c.left, dest.bottom - c.bottom, dest.right - c.right, dest.bottom},
            SkinRect{source.left + c.left, source.bottom - c.bottom, source.right - c.right, source.bottom}, bitmap,
            alpha);
  // The left and right edges stretch down the height between the corners.
  DrawSlice(SkinRect{dest.left, dest.top + c.top, dest.left + c.left, dest.bottom - c.bottom},
            SkinRect{source.left, source.top + c.top, source.left + c.left, source.bottom - c.bottom}, bitmap, alpha);
  DrawSlice(SkinRect{dest.right - c.right, dest.top + c.top, dest.right, dest.bottom - c.bottom},
            SkinRect{source.right - c.right, source.top + c.top, source.right, source.bottom - c.bottom}, bitmap,
            alpha);
  // True once the image and destination are valid, even if every slice fell outside the paint
  // area.
  return true;
}

}  // namespace SkinUI
