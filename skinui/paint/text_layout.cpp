/*
 * Splits text into lines by the style flags (single line, word wrap or hard breaks), can shorten
 * each line with an ellipsis, and places each line within the rectangle using the font's line
 * height and measured widths.
 */
#include "skinui/paint/text_layout.h"

#include "skinui/controls/control.h"

namespace SkinUI {
namespace {

std::vector<std::wstring> SplitLines(const std::wstring& text) {
  // Starts with one empty line, so empty text gives one empty line and a trailing newline gives a
  // final empty line. Carriage returns are dropped, so "a\r\nb" gives "a" and "b".
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    if (c == L'\n') lines.emplace_back();
    else if (c != L'\r') lines.back() += c;
  }
  return lines;
}

}  // namespace

std::wstring EllipsizeEnd(const Platform::FontSpec& font, const std::wstring& text, int maxWidth) {
  if (Platform::MeasureTextLine(font, text).width <= maxWidth) return text;
  const std::wstring dots = L"...";
  // The longest prefix that fits with the dots (widths grow with length).
  size_t low = 0, high = text.size();
  while (low < high) {
    // Rounding mid up keeps the search moving when high is one above low. If no prefix fits, low
    // stays 0 and only the dots are returned.
    const size_t mid = (low + high + 1) / 2;
    if (Platform::MeasureTextLine(font, text.substr(0, mid) + dots).width <= maxWidth) low = mid;
    else high = mid - 1;
  }
  return text.substr(0, low) + dots;
}

TextLayout LayoutText(const Platform::FontSpec& font, const std::wstring& text, const SkinRect& rect, unsigned style) {
  TextLayout layout;
  layout.lineHeight = Platform::GetFontMetrics(font).height;
  std::vector<std::wstring> lines;
  const bool single = (style & DT_SINGLELINE) != 0;
  if (single) {
    std::wstring line;
    for (wchar_t c : text) {
      // With DT_SINGLELINE, line breaks are removed rather than split on.
      if (c != L'\r' && c != L'\n') line += c;
    }
    lines.push_back(line);
  } else if ((style & DT_WORDBREAK) != 0) {
    lines = Platform::WrapTextLines(font, text, rect.Width());
  } else {
    lines = SplitLines(text);
  }

  int top = rect.top;
  const int total = layout.lineHeight * static_cast<int>(lines.size());
  // This is negative when the lines overflow: three lines of 16 in a height of 40 leave -8.
  const int free = rect.Height() - total;
  // Single-line text keeps a negative offset, so an overflowing line stays centred: a 16-pixel
  // line in a 10-pixel rect with DT_VCENTER starts 3 above the top.
  if ((style & DT_BOTTOM) != 0) top = rect.bottom - total;
  else if ((style & DT_VCENTER) != 0) top = rect.top + free / 2;
  // Multi-line text only moves down into free room; overflow stays at the top.
  if (!single && free < 0) top = rect.top;

  for (size_t i = 0; i < lines.size(); ++i) {
    TextLineBox box;
    // The ellipsis is applied per line against the full rect width, and alignment then uses the
    // shortened line's measured width.
    box.text = (style & DT_END_ELLIPSIS) != 0 ? EllipsizeEnd(font, lines[i], rect.Width()) : lines[i];
    box.width = Platform::MeasureTextLine(font, box.text).width;
    // A line wider than the rect gets an x left of the rect under DT_CENTER or DT_RIGHT.
    if ((style & DT_RIGHT) != 0) box.x = rect.right - box.width;
    else if ((style & DT_CENTER) != 0) box.x = rect.left + (rect.Width() - box.width) / 2;
    else box.x = rect.left;
    box.y = top + layout.lineHeight * static_cast<int>(i);
    layout.lines.push_back(std::move(box));
  }
  return layout;
}

}  // namespace SkinUI
