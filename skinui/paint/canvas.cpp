/*
 * Draws into a premultiplied ARGB pixel buffer through a stack of clip entries, each a rectangle
 * or a rounded rectangle. UpdateClipBox folds the stack into one bounding box. Every drawing
 * routine first intersects its target with that box, then asks RowSpan for each row which columns
 * the rounded clips leave open. FillRect and FrameRoundRect take straight ARGB and premultiply it.
 * DrawBitmap and DrawCoverage pass their pixels to BlendOver, which composites premultiplied
 * values with source-over. Resize drops the clip stack, so clips pushed before a resize must not
 * be popped after it.
 */
#include "skinui/paint/canvas.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {
namespace {

// x / 255 rounded to nearest, exact for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

SkinRect Intersect(const SkinRect& a, const SkinRect& b) {
  SkinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // An empty intersection collapses to zero width or height rather than inverting, so loops over
  // [left, right) run zero times.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Inside span of row `y` of a rounded rectangle, as [x0, x1).
void RoundRowSpan(const SkinRect& rect, int ellipseWidth, int ellipseHeight, int y, int& x0, int& x1) {
  x0 = rect.left;
  x1 = rect.right;
  // Each radius is capped at half the rectangle's size, so an oversized ellipse gives at most a
  // full half-round end.
  const double rx = std::min(ellipseWidth, rect.Width()) / 2.0;
  const double ry = std::min(ellipseHeight, rect.Height()) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  // Rows are tested at their pixel centre. dy is the row's distance into the corner band as a
  // fraction of ry, and rows in the straight middle band keep the full width.
  const double centre = y + 0.5;
  double dy = 0;
  if (centre < rect.top + ry) dy = (rect.top + ry - centre) / ry;
  else if (centre > rect.bottom - ry) dy = (centre - (rect.bottom - ry)) / ry;
  else return;
  // Rows above or below the rectangle have dy > 1 and get an empty span.
  if (dy >= 1) {
    x1 = x0;
    return;
  }
  // For example, with width 20, ellipse 10 and y = 0: rx = 5, dy = 0.9, and the inset is about
  // 2.82. That gives x0 = ceil(2.32) = 3 and x1 = floor(16.68) + 1 = 17, so the span is [3, 17).
  const double inset = rx - rx * std::sqrt(1 - dy * dy);
  // Pixels whose centres lie inside.
  x0 = static_cast<int>(std::ceil(rect.left + inset - 0.5));
  x1 = static_cast<int>(std::floor(rect.right - inset - 0.5)) + 1;
  if (x1 < x0) x1 = x0;
}

}  // namespace

uint32_t PremultiplyColor(uint32_t argb) {
  const uint32_t a = argb >> 24;
  // An opaque colour is already premultiplied. For example, 0x80FF0000 becomes 0x80800000.
  if (a == 255) return argb;
  const uint32_t r = Div255(((argb >> 16) & 0xFF) * a);
  const uint32_t g = Div255(((argb >> 8) & 0xFF) * a);
  const uint32_t b = Div255((argb & 0xFF) * a);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// All four channels are scaled, alpha included, which is what fading a premultiplied pixel needs.
uint32_t ScaleColor(uint32_t c, uint32_t alpha) {
  if (alpha >= 255) return c;
  return (Div255((c >> 24) * alpha) << 24) | (Div255(((c >> 16) & 0xFF) * alpha) << 16) |
         (Div255(((c >> 8) & 0xFF) * alpha) << 8) | Div255((c & 0xFF) * alpha);
}

// Source-over for premultiplied values: out = src + dst·(255 − sa)/255. For example, 0x80800000
// over 0xFF0000FF gives 0xFF80007F.
uint32_t BlendOver(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  if (sa == 255) return src;
  // A fully transparent source leaves the destination untouched.
  if (src == 0) return dst;
  const uint32_t inv = 255 - sa;
  // The min() caps hold each channel in 0–255 even when an input channel exceeds its alpha.
  const uint32_t a = std::min<uint32_t>(255, sa + Div255((dst >> 24) * inv));
  const uint32_t r = std::min<uint32_t>(255, ((src >> 16) & 0xFF) + Div255(((dst >> 16) & 0xFF) * inv));
  const uint32_t g = std::min<uint32_t>(255, ((src >> 8) & 0xFF) + Div255(((dst >> 8) & 0xFF) * inv));
  const uint32_t b = std::min<uint32_t>(255, (src & 0xFF) + Div255((dst & 0xFF) * inv));
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void CCanvas::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // The buffer is refilled with 0, and the clip stack goes because its rectangles belong to the
  // old size.
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  clips_.clear();
  UpdateClipBox();
}

// Writes every pixel and ignores the clip stack.
void CCanvas::Clear(uint32_t premultipliedColor) { std::fill(pixels_.begin(), pixels_.end(), premultipliedColor); }

void CCanvas::PushClip(const SkinRect& rect) {
  clips_.push_back(ClipEntry{rect, 0, 0});
  UpdateClipBox();
}

void CCanvas::PushRoundClip(const SkinRect& rect, int ellipseWidth, int ellipseHeight) {
  // Negative ellipse sizes become 0, which RowSpan then treats as a plain rectangle.
  clips_.push_back(ClipEntry{rect, std::max(0, ellipseWidth), std::max(0, ellipseHeight)});
  UpdateClipBox();
}

void CCanvas::PopClip() {
  // Popping an empty stack is a no-op; the box is still recomputed, back to the whole canvas.
  if (!clips_.empty()) clips_.pop_back();
  UpdateClipBox();
}

void CCanvas::UpdateClipBox() {
  // Starts from the whole canvas and intersects each entry, so nested clips can only shrink the
  // box. anyRound_ lets RowSpan skip its loop when no entry is rounded.
  clipBox_ = SkinRect{0, 0, width_, height_};
  anyRound_ = false;
  for (const ClipEntry& clip : clips_) {
    clipBox_ = Intersect(clipBox_, clip.rect);
    if (clip.ellipseWidth > 0 && clip.ellipseHeight > 0) anyRound_ = true;
  }
}

// Narrows [left, right) on row y to the clip box and then to each rounded clip's span. Returns
// false when nothing is left.
bool CCanvas::RowSpan(int y, int left, int right, int& x0, int& x1) const {
  x0 = std::max(left, clipBox_.left);
  x1 = std::min(right, clipBox_.right);
  if (anyRound_) {
    for (const ClipEntry& clip : clips_) {
      if (clip.ellipseWidth <= 0 || clip.ellipseHeight <= 0) continue;
      int r0 = 0, r1 = 0;
      RoundRowSpan(clip.rect, clip.ellipseWidth, clip.ellipseHeight, y, r0, r1);
      x0 = std::max(x0, r0);
      x1 = std::min(x1, r1);
    }
  }
  return x0 < x1;
}

void CCanvas::FillRect(const SkinRect& rect, uint32_t argb) {
  const uint32_t color = PremultiplyColor(argb);
  // A colour whose premultiplied value is 0 changes nothing under source-over, so it is skipped.
  if (color == 0) return;
  const SkinRect area = Intersect(rect, clipBox_);
  for (int y = area.top; y < area.bottom; ++y) {
    int x0 = 0, x1 = 0;
    if (!RowSpan(y, area.left, area.right, x0, x1)) continue;
    uint32_t* row = Row(y);
    // Opaque colours are copied straight in; others blend pixel by pixel.
    if ((color >> 24) == 255) {
      std::fill(row + x0, row + x1, color);
    } else {
      for (int x = x0; x < x1; ++x) row[x] = BlendOver(color, row[x]);
    }
  }
}

// Replaces pixels, alpha included, with no blending: this is how a region is reset to transparent.
void CCanvas::SetRect(const SkinRect& rect, uint32_t premultiplied) {
  const SkinRect area = Intersect(rect, clipBox_);
  for (int y = area.top; y < area.bottom; ++y) {
    int x0 = 0, x1 = 0;
    if (RowSpan(y, area.left, area.right, x0, x1)) std::fill(Row(y) + x0, Row(y) + x1, premultiplied);
  }
}

void CCanvas::FillGradient(const SkinRect& rect, uint32_t from, uint32_t to, bool vertical) {
  const int steps = vertical ? rect.Height() : rect.Width();
  if (steps <= 0) return;
  // Each channel is interpolated linearly over steps − 1 and rounded half away from zero. For
  // example, a channel from 0 to 255 over 3 steps gives 0, 128, 255.
  auto mix = [&](int i) {
    if (steps == 1) return from;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((from >> shift) & 0xFF);
      const int b = static_cast<int>((to >> shift) & 0xFF);
      const int span = steps - 1;
      const long long delta = static_cast<long long>(b - a) * i;
      const int value = a + static_cast<int>(delta >= 0 ? (delta + span / 2) / span : -((-delta + span / 2) / span));
      out |= static_cast<uint32_t>(value) << shift;
    }
    return out;
  };
  // Only the steps inside the clip.
  if (vertical) {
    const int end = std::min(steps, clipBox_.bottom - rect.top);
    for (int i = std::max(0, clipBox_.top - rect.top); i < end; ++i) {
      // The mixed colour is straight ARGB, so FillRect premultiplies each line on its own.
      FillRect(SkinRect{rect.left, rect.top + i, rect.right, rect.top + i + 1}, mix(i));
    }
  } else {
    const int end = std::min(steps, clipBox_.right - rect.left);
    for (int i = std::max(0, clipBox_.left - rect.left); i < end; ++i) {
      FillRect(SkinRect{rect.left + i, rect.top, rect.left + i + 1, rect.bottom}, mix(i));
    }
  }
}

void CCanvas::FrameRoundRect(const SkinRect& rect, int size, int ellipseWidth, int ellipseHeight, uint32_t argb) {
  const uint32_t color = PremultiplyColor(argb);
  if (color == 0 || size <= 0) return;
  // The band is what lies inside the outer rounded rectangle but outside the inner one, which is
  // shrunk by size on each side with its ellipse shrunk by 2·size.
  const SkinRect inner{rect.left + size, rect.top + size, rect.right - size, rect.bottom - size};
  const int innerEw = std::max(0, ellipseWidth - 2 * size);
  const int innerEh = std::max(0, ellipseHeight - 2 * size);
  const SkinRect area = Intersect(rect, clipBox_);
  for (int y = area.top; y < area.bottom; ++y) {
    int x0 = 0, x1 = 0;
    if (!RowSpan(y, area.left, area.right, x0, x1)) continue;
    int o0 = 0, o1 = 0;
    RoundRowSpan(rect, ellipseWidth, ellipseHeight, y, o0, o1);
    int i0 = 0, i1 = 0;
    // Rows outside the inner rectangle leave i0 = i1 = 0, so the whole outer span is painted.
    if (y >= inner.top && y < inner.bottom && !inner.IsEmpty()) RoundRowSpan(inner, innerEw, innerEh, y, i0, i1);
    uint32_t* row = Row(y);
    for (int x = std::max(x0, o0); x < std::min(x1, o1); ++x) {
      if (x >= i0 && x < i1) continue;
      row[x] = BlendOver(color, row[x]);
    }
  }
}

void CCanvas::DrawBitmap(const SkinRect& dest, const BitmapView& bitmap, const SkinRect& source, uint8_t alpha,
                         StretchFilter filter) {
  if (dest.IsEmpty() || alpha == 0 || !bitmap.pixels) return;
  // The source is clipped to the bitmap, but the mapping below still uses the full dest size, so a
  // partly clipped draw samples the same pixels as an unclipped one.
  const SkinRect src = Intersect(source, SkinRect{0, 0, bitmap.width, bitmap.height});
  if (src.IsEmpty()) return;
  const SkinRect area = Intersect(dest, clipBox_);
  if (area.IsEmpty()) return;
  const int dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
  // Bilinear filtering is used only when the size actually changes; a one-to-one copy always takes
  // the nearest path.
  const bool bilinear = filter == StretchFilter::kBilinear && (dw != sw || dh != sh);

  auto put = [alpha](uint32_t& out, uint32_t pixel) {
    if (alpha != 255) pixel = ScaleColor(pixel, alpha);
    out = BlendOver(pixel, out);
  };

  if (!bilinear) {
    // Nearest: the source pixel under each destination pixel's centre.
    std::vector<int> columns(static_cast<size_t>(area.Width()));
    for (int x = area.left; x < area.right; ++x) {
      // floor((2·dx + 1)·sw / (2·dw)). For example, with dw = 4 and sw = 2, columns 0–3 map to 0,
      // 0, 1, 1.
      const long long offset = (2LL * (x - dest.left) + 1) * sw / (2LL * dw);
      columns[static_cast<size_t>(x - area.left)] = src.left + static_cast<int>(std::min<long long>(offset, sw - 1));
    }
    for (int y = area.top; y < area.bottom; ++y) {
      int x0 = 0, x1 = 0;
      if (!RowSpan(y, area.left, area.right, x0, x1)) continue;
      const long long offset = (2LL * (y - dest.top) + 1) * sh / (2LL * dh);
      const uint32_t* in = bitmap.pixels + static_cast<size_t>(src.top + std::min<long long>(offset, sh - 1)) * bitmap.stride;
      uint32_t* row = Row(y);
      for (int x = x0; x < x1; ++x) put(row[x], in[columns[static_cast<size_t>(x - area.left)]]);
    }
    return;
  }

  // Bilinear, with samples kept inside the source part so that the slices
  // of one image do not bleed into each other.
  struct Tap {
    int a, b;
    uint32_t weight;  // of b, 0..256
  };
  auto taps = [](int count, int from, int length, int destLength, int destStart, int begin) {
    std::vector<Tap> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // Positions are clamped into [0, length − 1] of the source part, so edge pixels repeat
      // instead of sampling a neighbouring slice.
      const double position = (begin + i - destStart + 0.5) * length / destLength - 0.5;
      const double clamped = std::clamp(position, 0.0, static_cast<double>(length - 1));
      const int a = static_cast<int>(std::floor(clamped));
      const int b = std::min(a + 1, length - 1);
      out[static_cast<size_t>(i)] = Tap{from + a, from + b, static_cast<uint32_t>(std::lround((clamped - a) * 256))};
    }
    return out;
  };
  const std::vector<Tap> columns = taps(area.Width(), src.left, sw, dw, dest.left, area.left);
  const std::vector<Tap> rows = taps(area.Height(), src.top, sh, dh, dest.top, area.top);
  // Two channels at a time: red and blue, then alpha and green.
  auto lerp = [](uint32_t p, uint32_t q, uint32_t w) {
    if (p == q) return p;
    // Red and blue share one multiply in separate 16-bit lanes, and 0x00800080 rounds each. For
    // example, with w = 128, 0 and 255 mix to (32640 + 128) >> 8 = 128.
    const uint32_t rb = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    // Here the products are not shifted down; masking with 0xFF00FF00 takes each lane's high byte,
    // which puts alpha and green straight back in their places.
    const uint32_t ag = ((((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u)) & 0xFF00FF00u;
    return rb | ag;
  };
  for (int y = area.top; y < area.bottom; ++y) {
    int x0 = 0, x1 = 0;
    if (!RowSpan(y, area.left, area.right, x0, x1)) continue;
    const Tap& ty = rows[static_cast<size_t>(y - area.top)];
    const uint32_t* top = bitmap.pixels + static_cast<size_t>(ty.a) * bitmap.stride;
    const uint32_t* bottom = bitmap.pixels + static_cast<size_t>(ty.b) * bitmap.stride;
    uint32_t* row = Row(y);
    for (int x = x0; x < x1; ++x) {
      const Tap& tx = columns[static_cast<size_t>(x - area.left)];
      const uint32_t upper = lerp(top[tx.a], top[tx.b], tx.weight);
      const uint32_t lower = lerp(bottom[tx.a], bottom[tx.b], tx.weight);
      put(row[x], lerp(upper, lower, ty.weight));
    }
  }
}

// coverage is a width × height mask laid at (x, y) and indexed relative to that corner. Each value
// is the share of the opaque rgb to lay over the pixel.
void CCanvas::DrawCoverage(int x, int y, const uint8_t* coverage, int width, int height, int stride, uint32_t rgb) {
  if (!coverage) return;
  const SkinRect area = Intersect(SkinRect{x, y, x + width, y + height}, clipBox_);
  const uint32_t opaque = 0xFF000000u | (rgb & 0xFFFFFF);
  for (int py = area.top; py < area.bottom; ++py) {
    int x0 = 0, x1 = 0;
    if (!RowSpan(py, area.left, area.right, x0, x1)) continue;
    const uint8_t* in = coverage + static_cast<size_t>(py - y) * stride;
    uint32_t* row = Row(py);
    for (int px = x0; px < x1; ++px) {
      const uint32_t a = in[px - x];
      if (a == 0) continue;
      // Full coverage writes the colour outright. Partial coverage scales the premultiplied colour
      // and blends it.
      row[px] = a == 255 ? opaque : BlendOver(ScaleColor(opaque, a), row[px]);
    }
  }
}

}  // namespace SkinUI
