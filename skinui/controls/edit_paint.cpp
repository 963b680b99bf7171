// Painting of the edit control's own layer: text or hint, selection and
// caret, drawn into the canvas with simple fills and the text engine's
// coverage masks.
#include <algorithm>
#include <cmath>

#include "platform/text_engine.h"
#include "skinui/controls/edit.h"
#include "skinui/paint/canvas.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

struct PixelBox {
  int left, top, right, bottom;
};

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
  return PixelBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

PixelBox Scaled(const SkinRect& r, double scale) {
  return PixelBox{static_cast<int>(std::floor(r.left * scale)), static_cast<int>(std::floor(r.top * scale)),
                  static_cast<int>(std::ceil(r.right * scale)), static_cast<int>(std::ceil(r.bottom * scale))};
}

// Source-over of a straight-alpha colour (0xAARRGGBB) at `coverage` onto a
// premultiplied pixel.
void Blend(uint32_t& target, uint32_t color, unsigned coverage) {
  const unsigned alpha = ((color >> 24) * coverage + 127) / 255;
  if (alpha == 0) return;
  const unsigned inverse = 255 - alpha;
  auto channel = [&](int shift) {
    const unsigned source = (((color >> shift) & 0xFF) * alpha + 127) / 255;
    const unsigned below = (target >> shift) & 0xFF;
    return std::min(255u, source + (below * inverse + 127) / 255) << shift;
  };
  const unsigned a = std::min(255u, alpha + (((target >> 24) & 0xFF) * inverse + 127) / 255);
  target = (a << 24) | channel(16) | channel(8) | channel(0);
}

void Fill(CCanvas& canvas, const PixelBox& box, const PixelBox& clip, uint32_t color) {
  const PixelBox area = Intersect(Intersect(box, clip), PixelBox{0, 0, canvas.Width(), canvas.Height()});
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = canvas.Pixels() + static_cast<size_t>(y) * canvas.Width();
    for (int x = area.left; x < area.right; ++x) Blend(row[x], color, 255);
  }
}

void DrawCoverage(CCanvas& canvas, const Platform::TextBitmap& text, int x, int y, const PixelBox& clip,
                  uint32_t color) {
  const PixelBox area = Intersect(Intersect(PixelBox{x, y, x + text.width, y + text.height}, clip),
                                  PixelBox{0, 0, canvas.Width(), canvas.Height()});
  for (int row = area.top; row < area.bottom; ++row) {
    uint32_t* pixels = canvas.Pixels() + static_cast<size_t>(row) * canvas.Width();
    const uint8_t* coverage = text.coverage.data() + static_cast<size_t>(row - y) * text.width;
    for (int column = area.left; column < area.right; ++column) {
      const uint8_t c = coverage[column - x];
      if (c) Blend(pixels[column], color, c);
    }
  }
}

}  // namespace

void CEditUI::PaintText(CCanvas& canvas, const SkinRect& dirty, double scale) {
  if (!host_) return;
  const SkinRect box = NativeBoxRect();
  const PixelBox clip = Intersect(Scaled(box, scale), Scaled(dirty, scale));
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;

  Platform::FontSpec font = host_->GetFontSpec(GetFont());
  font.size = std::max(1, static_cast<int>(std::lround(font.size * scale)));
  const int lineHeight = Platform::GetFontMetrics(font).height;
  const PixelBox pixelBox = Scaled(box, scale);
  const int top = pixelBox.top + (pixelBox.bottom - pixelBox.top - lineHeight) / 2;
  const int originX = pixelBox.left - static_cast<int>(std::lround(scrollX_ * scale));

  uint32_t textColor = nativeTextColor_ ? nativeTextColor_ : GetTextColor();
  if (!textColor) textColor = host_->GetDefaultFontColor();
  if (!IsEnabled()) textColor = GetDisabledTextColor() ? GetDisabledTextColor() : host_->GetDefaultDisabledColor();

  if (ShowsTip()) {
    const uint32_t tipColor = tipValueColor_ ? tipValueColor_ : host_->GetDefaultDisabledColor();
    DrawCoverage(canvas, Platform::RenderTextLine(font, tipValue_), pixelBox.left, top, clip, tipColor);
    return;
  }
  const std::wstring shown = DisplayText();
  auto pixelOffset = [&](size_t index) {
    return index == 0 ? 0 : Platform::MeasureTextLine(font, shown.substr(0, index)).width;
  };
  if (editing_ && buffer_.HasSelection()) {
    const auto range = buffer_.Selection();
    Fill(canvas, PixelBox{originX + pixelOffset(range.first), top, originX + pixelOffset(range.second), top + lineHeight},
         clip, host_->GetDefaultSelectedBkColor());
  }
  if (!shown.empty()) DrawCoverage(canvas, Platform::RenderTextLine(font, shown), originX, top, clip, textColor);
  if (editing_) {
    const int caretX = originX + pixelOffset(buffer_.Caret());
    const int caretWidth = std::max(1, static_cast<int>(std::lround(scale)));
    Fill(canvas, PixelBox{caretX, top, caretX + caretWidth, top + lineHeight}, clip, textColor | 0xFF000000u);
  }
}

}  // namespace SkinUI
