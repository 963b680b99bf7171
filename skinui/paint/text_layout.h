// Where the lines of a text go in a rectangle under the DrawText-style
// style flags of labels (DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM,
// DT_SINGLELINE, DT_WORDBREAK, DT_END_ELLIPSIS), in the pixels of the font
// given. Multi-line text is laid out from the top and then moved down by
// half (vertical centring) or all (bottom) of the free height, as labels do.
// Limits: left-to-right text; the ellipsis is three full stops.
#pragma once
#include <string>
#include <vector>

#include "platform/text_engine.h"
#include "skinui/geometry.h"

namespace SkinUI {

struct TextLineBox {
  std::wstring text;
  int x = 0;  // left of the line's pen start
  int y = 0;  // top of the line box (line height = font height)
  int width = 0;
};

struct TextLayout {
  std::vector<TextLineBox> lines;
  int lineHeight = 0;
};

TextLayout LayoutText(const Platform::FontSpec& font, const std::wstring& text, const SkinRect& rect, unsigned style);

// `text` cut at the end and followed by "..." so that it fits `maxWidth`
// (unchanged when it fits; "..." alone when nothing else fits).
std::wstring EllipsizeEnd(const Platform::FontSpec& font, const std::wstring& text, int maxWidth);

}  // namespace SkinUI
