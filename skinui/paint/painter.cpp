/*
 * Turns drawing calls in skin units into canvas calls at one fixed scale. The constructor pushes a
 * pixel clip for the repaint area and the destructor pops it, so the painter's clip pairs with
 * other pushes and pops as a stack; ClipScope does the same for nested clips. The fill and border
 * calls convert their rectangles through ToPixels, draw nothing for a zero colour, and forward to
 * the canvas.
 */
#include "skinui/paint/painter.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {

CPainter::CPainter(CCanvas& canvas, CWindowHostUI* host, const SkinRect& area, double scale)
    : canvas_(canvas), host_(host), area_(area), scale_(scale > 0 ? scale : 1.0) {
  // Edges are floored and ceiled rather than rounded so that the clip covers every pixel the area
  // touches: at scale 1.5 the area {1,1,3,3} becomes {1,1,5,5}.
  canvas_.PushClip(SkinRect{static_cast<int>(std::floor(area.left * scale_)),
                            static_cast<int>(std::floor(area.top * scale_)),
                            static_cast<int>(std::ceil(area.right * scale_)),
                            static_cast<int>(std::ceil(area.bottom * scale_))});
}

CPainter::~CPainter() { canvas_.PopClip(); }

int CPainter::ToPixels(int value) const {
  if (scale_ == 1.0) return value;
  // lround rounds halves away from zero, so at scale 1.5 a value of 1 becomes 2 and a value of 3
  // becomes 5.
  return static_cast<int>(std::lround(value * scale_));
}

SkinRect CPainter::ToPixels(const SkinRect& rect) const {
  // Each edge is scaled on its own, so neighbouring rectangles that share an edge still meet
  // exactly, though a width may gain or lose a pixel.
  return SkinRect{ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.right), ToPixels(rect.bottom)};
}

CPainter::ClipScope::ClipScope(CPainter& painter, const SkinRect& rect, SkinSize ellipse) : canvas_(painter.Canvas()) {
  // A rounded clip needs both radii positive; a zero or negative radius falls back to a plain
  // rectangle.
  if (ellipse.cx > 0 && ellipse.cy > 0) {
    canvas_.PushRoundClip(painter.ToPixels(rect), painter.ToPixels(ellipse.cx), painter.ToPixels(ellipse.cy));
  } else {
    canvas_.PushClip(painter.ToPixels(rect));
  }
}

CPainter::ClipScope::~ClipScope() { canvas_.PopClip(); }

void CPainter::FillColor(const SkinRect& rect, uint32_t argb) {
  if (argb != 0) canvas_.FillRect(ToPixels(rect), argb);
}

void CPainter::FillBackground(const SkinRect& rect, uint32_t color1, uint32_t color2, uint32_t color3) {
  if (color2 == 0) {
    FillColor(rect, color1);
    return;
  }
  if (color3 == 0) {
    canvas_.FillGradient(ToPixels(rect), color1, color2);
    return;
  }
  // The split is taken in skin units before scaling, so both halves end on the same pixel row: a
  // rect from 0 with height 31 splits at 15.
  const int middle = rect.top + rect.Height() / 2;
  canvas_.FillGradient(ToPixels(SkinRect{rect.left, rect.top, rect.right, middle}), color1, color2);
  canvas_.FillGradient(ToPixels(SkinRect{rect.left, middle, rect.right, rect.bottom}), color2, color3);
}

void CPainter::DrawBorder(const SkinRect& rect, const SkinRect& sizes, uint32_t argb, SkinSize round) {
  if (argb == 0) return;
  if (sizes.left <= 0 && sizes.top <= 0 && sizes.right <= 0 && sizes.bottom <= 0) return;
  const SkinRect px = ToPixels(rect);
  const bool equal = sizes.left == sizes.top && sizes.left == sizes.right && sizes.left == sizes.bottom;
  // Equal sizes without a radius also take the frame path, with zero radii.
  if ((round.cx > 0 && round.cy > 0) || equal) {
    // A rounded border uses the left size for all sides.
    canvas_.FrameRoundRect(px, std::max(1, ToPixels(sizes.left)), ToPixels(round.cx), ToPixels(round.cy), argb);
    return;
  }
  // Each band spans its full edge, so every corner is covered by two bands.
  if (sizes.left > 0) canvas_.FillRect(SkinRect{px.left, px.top, px.left + ToPixels(sizes.left), px.bottom}, argb);
  if (sizes.top > 0) canvas_.FillRect(SkinRect{px.left, px.top, px.right, px.top + ToPixels(sizes.top)}, argb);
  if (sizes.right > 0) canvas_.FillRect(SkinRect{px.right - ToPixels(sizes.right), px.top, px.right, px.bottom}, argb);
  if (sizes.bottom > 0) {
    canvas_.FillRect(SkinRect{px.left, px.bottom - ToPixels(sizes.bottom), px.right, px.bottom}, argb);
  }
}

Platform::FontSpec CPainter::ScaledFont(const Platform::FontSpec& font) const {
  Platform::FontSpec scaled = font;
  // The result is never below 1: size 12 at scale 1.25 gives 15.
  scaled.size = std::max(1, ToPixels(font.size));
  return scaled;
}

}  // namespace SkinUI
