// Painting of the edit control's own layer: text or hint, selection and
// caret, inside the text box, on the canvas's clip and fill primitives.
#include <algorithm>
#include <cmath>

#include "platform/text_engine.h"
#include "skinui/controls/edit.h"
#include "skinui/paint/painter.h"
#include "skinui/window_host.h"

namespace SkinUI {

// Works in pixels: the font is scaled by the painter and the box is converted with ToPixels.
void CEditUI::PaintText(CPainter& painter) {
  if (!host_) return;
  const SkinRect box = NativeBoxRect();
  if (!box.Intersects(painter.PaintArea())) return;
  // The clip keeps scrolled text from spilling outside the text box.
  const CPainter::ClipScope clip(painter, box);
  CCanvas& canvas = painter.Canvas();
  const double scale = painter.Scale();

  const Platform::FontSpec font = painter.ScaledFont(host_->GetFontSpec(GetFont()));
  const int lineHeight = Platform::GetFontMetrics(font).height;
  const SkinRect pixelBox = painter.ToPixels(box);
  // Centres one line vertically in the box.
  const int top = pixelBox.top + (pixelBox.Height() - lineHeight) / 2;
  // Example: scrollX_ 30 at scale 1.5 moves the text 45 pixels left.
  const int originX = pixelBox.left - static_cast<int>(std::lround(scrollX_ * scale));

  // The edit's own colour wins, then the label colour, then the host default; disabled overrides
  // all three.
  uint32_t textColor = nativeTextColor_ ? nativeTextColor_ : GetTextColor();
  if (!textColor) textColor = host_->GetDefaultFontColor();
  if (!IsEnabled()) textColor = GetDisabledTextColor() ? GetDisabledTextColor() : host_->GetDefaultDisabledColor();

  const auto drawLine = [&](const std::wstring& text, int x, uint32_t rgb) {
    const Platform::TextBitmap bitmap = Platform::RenderTextLine(font, text);
    canvas.DrawCoverage(x, top, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, rgb);
  };
  if (ShowsTip()) {
    // The hint ignores scrolling and starts at the box's left edge.
    drawLine(tipValue_, pixelBox.left, tipValueColor_ ? tipValueColor_ : host_->GetDefaultDisabledColor());
    return;
  }
  const std::wstring shown = DisplayText();
  // Measures with the scaled font, so offsets are in pixels, unlike OffsetOf.
  const auto pixelOffset = [&](size_t index) {
    return index == 0 ? 0 : Platform::MeasureTextLine(font, shown.substr(0, index)).width;
  };
  if (editing_ && buffer_.HasSelection()) {
    const auto range = buffer_.Selection();
    // Filled before the text so the text draws over it.
    canvas.FillRect(SkinRect{originX + pixelOffset(range.first), top, originX + pixelOffset(range.second),
                             top + lineHeight},
                    host_->GetDefaultSelectedBkColor());
  }
  if (!shown.empty()) drawLine(shown, originX, textColor);
  if (editing_) {
    const int caretX = originX + pixelOffset(buffer_.Caret());
    const int caretWidth = std::max(1, static_cast<int>(std::lround(scale)));
    canvas.FillRect(SkinRect{caretX, top, caretX + caretWidth, top + lineHeight}, textColor | 0xFF000000u);
  }
}

}  // namespace SkinUI
