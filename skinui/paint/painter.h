// CPainter: what controls paint with. It works in skin units (window client
// coordinates) and draws into a canvas whose pixels are skin units times a
// scale: rectangles are scaled and rounded, text is rasterised at the
// scaled font size, images are stretched nearest at scale 1 (as the
// window system does) and bilinearly otherwise. It also knows the area
// being repainted and the window host (fonts, images, default colours).
#pragma once
#include <cstdint>
#include <string>

#include "platform/text_engine.h"
#include "skinui/geometry.h"
#include "skinui/image_string.h"
#include "skinui/paint/canvas.h"
#include "skinui/skin_image.h"

namespace SkinUI {

class CWindowHostUI;

class CPainter {
 public:
  // Clips the canvas to `area` for its life.
  CPainter(CCanvas& canvas, CWindowHostUI* host, const SkinRect& area, double scale = 1.0);
  ~CPainter();
  CPainter(const CPainter&) = delete;
  CPainter& operator=(const CPainter&) = delete;

  CCanvas& Canvas() { return canvas_; }
  CWindowHostUI* Host() const { return host_; }
  double Scale() const { return scale_; }
  // The area being repainted, in skin units.
  const SkinRect& PaintArea() const { return area_; }

  int ToPixels(int value) const;
  SkinRect ToPixels(const SkinRect& rect) const;

  // A clip pushed for the life of the scope (skin units).
  class ClipScope {
   public:
    ClipScope(CPainter& painter, const SkinRect& rect, SkinSize ellipse = SkinSize{});
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

   private:
    CCanvas& canvas_;
  };

  // Colours are straight ARGB; 0 draws nothing.
  void FillColor(const SkinRect& rect, uint32_t argb);
  // Background with a second (and third) gradient colour: top to bottom,
  // or top half to the second colour and bottom half on to the third.
  void FillBackground(const SkinRect& rect, uint32_t color1, uint32_t color2, uint32_t color3);
  // Border inside `rect`: rounded when `round` is set, one frame when the
  // four sizes are equal, else one band per side.
  void DrawBorder(const SkinRect& rect, const SkinRect& sizes, uint32_t argb, SkinSize round);
  // The image-string drawing rules for a control at `controlRect`: source,
  // dest, nine-slice corners, hole, tiling, fade. False when nothing was
  // drawn (no image, or outside the control or the paint area).
  bool DrawImage(const SkinRect& controlRect, const ImageDrawSpec& image);
  // Text in `rect` (clipped to it) with the style flags of labels. The
  // colour's alpha is not used.
  void DrawText(const SkinRect& rect, const std::wstring& text, const Platform::FontSpec& font, uint32_t rgb,
                unsigned style);
  // The font as rasterised at this painter's scale.
  Platform::FontSpec ScaledFont(const Platform::FontSpec& font) const;

 private:
  void DrawSlice(const SkinRect& dest, const SkinRect& source, const SkinImage& image, uint8_t alpha);

  CCanvas& canvas_;
  CWindowHostUI* host_;
  SkinRect area_;
  double scale_;
};

}  // namespace SkinUI
