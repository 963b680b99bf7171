// Text widths for layout in skin units, measured in the fonts a window
// draws with at its scale: glyph advances do not grow exactly with the
// size, so a width measured at scale 1 can be a pixel or two short of the
// text at scale 2.
#pragma once
#include <string>

#include "platform/text_engine.h"

namespace SkinUI {

// The single-line width of `text` drawn at `scale`, in skin units (rounded up).
int ScaledTextWidth(const Platform::FontSpec& font, const std::wstring& text, double scale);

}  // namespace SkinUI
