// Text engine without fonts (Windows until its GDI engine exists): metrics
// and widths are estimates from the pixel size (half an em per narrow
// character, a full em for wide ones), and rendering yields an empty mask of
// the estimated size. Wrapping follows the same rules as the real engine.
#include "platform/text_engine.h"

namespace Platform {
namespace {

bool IsWide(wchar_t c) { return c >= 0x1100; }

int CharWidth(const FontSpec& font, wchar_t c) {
  const int em = font.size > 0 ? font.size : 12;
  return IsWide(c) ? em : (em + 1) / 2;
}

int LineWidth(const FontSpec& font, const std::wstring& text) {
  int width = 0;
  for (wchar_t c : text) width += CharWidth(font, c);
  return width;
}

// Breaks one paragraph (no "\n") into lines of at most maxWidth pixels.
void WrapParagraph(const FontSpec& font, const std::wstring& text, int maxWidth, std::vector<std::wstring>& lines) {
  std::wstring line;
  size_t i = 0;
  while (i < text.size()) {
    // The next unit: a word up to the next space, or one wide character.
    size_t end = i + 1;
    if (!IsWide(text[i]) && text[i] != L' ') {
      while (end < text.size() && text[end] != L' ' && !IsWide(text[end])) ++end;
    }
    std::wstring unit = text.substr(i, end - i);
    if (!line.empty() && LineWidth(font, line + unit) > maxWidth) {
      while (!line.empty() && line.back() == L' ') line.pop_back();
      lines.push_back(line);
      line.clear();
      if (unit == L" ") {
        i = end;
        continue;
      }
    }
    // A word longer than a line is broken between characters.
    for (wchar_t c : unit) {
      if (!line.empty() && LineWidth(font, line) + CharWidth(font, c) > maxWidth) {
        lines.push_back(line);
        line.clear();
      }
      line += c;
    }
    i = end;
  }
  lines.push_back(line);
}

}  // namespace

FontMetrics GetFontMetrics(const FontSpec& font) {
  const int em = font.size > 0 ? font.size : 12;
  FontMetrics metrics;
  metrics.ascent = (em * 4 + 4) / 5;
  metrics.descent = em - metrics.ascent + (em + 9) / 10;
  metrics.height = metrics.ascent + metrics.descent;
  return metrics;
}

TextExtent MeasureTextLine(const FontSpec& font, const std::wstring& text) {
  return TextExtent{LineWidth(font, text), GetFontMetrics(font).height};
}

std::vector<std::wstring> WrapTextLines(const FontSpec& font, const std::wstring& text, int maxWidth) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    const size_t newline = text.find(L'\n', start);
    WrapParagraph(font, text.substr(start, newline == std::wstring::npos ? std::wstring::npos : newline - start),
                  maxWidth, lines);
    if (newline == std::wstring::npos) break;
    start = newline + 1;
  }
  return lines;
}

TextExtent MeasureTextWrapped(const FontSpec& font, const std::wstring& text, int maxWidth) {
  TextExtent extent;
  const std::vector<std::wstring> lines = WrapTextLines(font, text, maxWidth);
  for (const std::wstring& line : lines) {
    const int width = LineWidth(font, line);
    if (width > extent.width) extent.width = width;
  }
  extent.height = GetFontMetrics(font).height * static_cast<int>(lines.size());
  return extent;
}

TextBitmap RenderTextLine(const FontSpec& font, const std::wstring& text) {
  const FontMetrics metrics = GetFontMetrics(font);
  TextBitmap bitmap;
  bitmap.width = LineWidth(font, text);
  bitmap.height = metrics.height;
  bitmap.baseline = metrics.ascent;
  bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);
  return bitmap;
}

std::string ResolvedFontFile(const FontSpec&) { return std::string(); }

}  // namespace Platform
