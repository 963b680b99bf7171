// The software canvas every skinned window paints into: a 32-bit
// premultiplied-alpha BGRA bitmap (one uint32_t per pixel, 0xAARRGGBB in
// memory order B, G, R, A on little-endian machines), rows of Width()
// pixels, top row first. The window-system backend presents it; painting
// code draws into it. Everything here works in whole pixels: a clip stack of
// rectangles and rounded rectangles, solid and gradient fills, bitmap
// drawing with nearest or bilinear stretching and constant and per-pixel
// alpha, and coverage masks (text) in one colour.
// Limits: no sub-pixel positioning; round clips are hard-edged, as window
// regions are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "skinui/geometry.h"

namespace SkinUI {

// Straight ARGB (as skins write colours) to premultiplied.
uint32_t PremultiplyColor(uint32_t argb);
// Premultiplied `src` over premultiplied `dst`.
uint32_t BlendOver(uint32_t src, uint32_t dst);
// Every channel of a premultiplied colour times alpha / 255.
uint32_t ScaleColor(uint32_t premultiplied, uint32_t alpha);

// Source pixels for DrawBitmap: premultiplied, top-down rows of `stride` pixels.
struct BitmapView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

enum class StretchFilter { kNearest, kBilinear };

class CCanvas {
 public:
  CCanvas() = default;
  CCanvas(int width, int height) { Resize(width, height); }

  // Resizes and clears to transparent black; the clip stack is emptied.
  void Resize(int width, int height);
  void Clear(uint32_t premultipliedColor = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Clip stack: the effective clip is the canvas intersected with every
  // pushed entry. A rounded entry keeps, in each corner, the pixels whose
  // centres lie inside the ellipse of the given width and height.
  void PushClip(const SkinRect& rect);
  void PushRoundClip(const SkinRect& rect, int ellipseWidth, int ellipseHeight);
  void PopClip();
  size_t ClipDepth() const { return clips_.size(); }
  // The bounding box of the effective clip.
  SkinRect ClipBox() const { return clipBox_; }

  // Drawing, all within the clip. Colours are straight ARGB; a colour that
  // is not opaque is blended over what is there.
  void FillRect(const SkinRect& rect, uint32_t argb);
  // Fills with premultiplied pixels as they are (no blending): clearing.
  void SetRect(const SkinRect& rect, uint32_t premultiplied);
  // Top-to-bottom (or left-to-right) gradient whose first and last rows are
  // exactly `from` and `to`.
  void FillGradient(const SkinRect& rect, uint32_t from, uint32_t to, bool vertical = true);
  // The ring between `rect` and `rect` shrunk by `size`, both rounded by the
  // ellipse (the inner one by the ellipse less twice the size).
  void FrameRoundRect(const SkinRect& rect, int size, int ellipseWidth, int ellipseHeight, uint32_t argb);
  // `source` part of `bitmap` stretched onto `dest`, times `alpha`.
  void DrawBitmap(const SkinRect& dest, const BitmapView& bitmap, const SkinRect& source, uint8_t alpha,
                  StretchFilter filter);
  // An 8-bit coverage mask placed with its top-left at (x, y), in the
  // colour's red, green and blue (its alpha is not used).
  void DrawCoverage(int x, int y, const uint8_t* coverage, int width, int height, int stride, uint32_t rgb);

 private:
  struct ClipEntry {
    SkinRect rect;
    int ellipseWidth = 0;
    int ellipseHeight = 0;
  };
  void UpdateClipBox();
  // The clipped span [x0, x1) of row `y` within [left, right); false when empty.
  bool RowSpan(int y, int left, int right, int& x0, int& x1) const;
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<ClipEntry> clips_;
  bool anyRound_ = false;
  SkinRect clipBox_;
};

}  // namespace SkinUI
