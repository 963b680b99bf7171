/*
 * Measures one line of text at scale 1 and, above scale 1 (a NaN scale included in the first
 * case), also in the font scaled up and measured back, returning the wider of the two.
 */
#include "skinui/text_measure.h"

#include <cmath>

namespace SkinUI {

int ScaledTextWidth(const Platform::FontSpec& font, const std::wstring& text, double scale) {
  if (!(scale > 1.0)) return Platform::MeasureTextLine(font, text).width;
  Platform::FontSpec scaled = font;
  scaled.size = static_cast<int>(std::lround(font.size * scale));
  const int unscaled = Platform::MeasureTextLine(font, text).width;
  // The 1e-9 absorbs floating error just above a whole number, so that for example 200 / 2 gives
  // 100 and not 101.
  const int drawn = static_cast<int>(std::ceil(Platform::MeasureTextLine(scaled, text).width / scale - 1e-9));
  return drawn > unscaled ? drawn : unscaled;
}

}  // namespace SkinUI
