// Text placement under the label style flags (alignment, single line, word
// and CJK wrapping, multi-line vertical placement, end ellipsis) and text
// pixels kept inside their rectangle in the text colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "skinui/controls/control.h"
#include "skinui/paint/canvas.h"
#include "skinui/paint/painter.h"
#include "skinui/paint/text_layout.h"
#include "skinui/window_host.h"
#include "tests/support/target_platform.h"

namespace SkinUI {
namespace {

// The layout tests take their expected positions from measurements of this font, so they hold
// whatever pixel sizes the platform's font gives.
const Platform::FontSpec kFont{L"微软雅黑", 14, false, false, false};

// The expected positions come from the measured width and font height: centring adds half the free
// room of the 200 by 40 rectangle, and right or bottom alignment puts the text's far edge on the
// rectangle's edge. With a width of 35 and a height of 19, the centred line starts at x = 10 + 165
// / 2 = 92 and y = 20 + 21 / 2 = 30, because integer division drops the halves.
TEST(TextLayout, SingleLineAlignment) {
  const SkinRect rect{10, 20, 210, 60};
  const int width = Platform::MeasureTextLine(kFont, L"Hello").width;
  const int height = Platform::GetFontMetrics(kFont).height;
  ASSERT_GT(width, 0);
  struct Case {
    unsigned style;
    int x, y;
  } cases[] = {
      {DT_SINGLELINE | DT_LEFT | DT_TOP, 10, 20},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (200 - width) / 2, 20 + (40 - height) / 2},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 210 - width, 60 - height},
  };
  for (const Case& c : cases) {
    const TextLayout layout = LayoutText(kFont, L"Hello", rect, c.style);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The style is printed in hex so that a failure names the flag combination that broke.
    EXPECT_EQ(layout.lines[0].x, c.x) << std::hex << c.style;
    EXPECT_EQ(layout.lines[0].y, c.y) << std::hex << c.style;
  }
  // A single line drops line breaks instead of starting new lines.
  EXPECT_EQ(LayoutText(kFont, L"a\r\nb", rect, DT_SINGLELINE).lines[0].text, L"ab");
}

TEST(TextLayout, WordBreakWrapsAtSpacesAndBetweenCjkCharacters) {
  const int wordWidth = Platform::MeasureTextLine(kFont, L"abcd abcd").width;
  // The rectangle is exactly as wide as "abcd abcd", so the first line can hold two words but not
  // the third.
  const SkinRect narrow{0, 0, wordWidth, 200};
  const TextLayout words = LayoutText(kFont, L"abcd abcd abce abce", narrow, DT_WORDBREAK);
  ASSERT_EQ(words.lines.size(), 2u);
  EXPECT_EQ(words.lines[0].text, L"abcd abcd");
  EXPECT_EQ(words.lines[1].text, L"abce abce");
  // The first line sits at the rectangle's top, 0, and the second starts one lineHeight below it.
  EXPECT_EQ(words.lines[1].y, words.lineHeight);

  const int charWidth = Platform::MeasureTextLine(kFont, L"安").width;
  // Three and a half character widths hold three CJK characters but never four, so the eight
  // characters wrap as 3, 3 and 2 with no spaces to break at.
  const SkinRect cjk{0, 0, charWidth * 3 + charWidth / 2, 200};
  const TextLayout chinese = LayoutText(kFont, L"安装安装安装安装", cjk, DT_WORDBREAK);
  ASSERT_EQ(chinese.lines.size(), 3u);
  EXPECT_EQ(chinese.lines[0].text, L"安装安");
  EXPECT_EQ(chinese.lines[1].text, L"装安装");
  EXPECT_EQ(chinese.lines[2].text, L"安装");
  // No wrapped line may be wider than the rectangle.
  for (const TextLineBox& line : chinese.lines) EXPECT_LE(line.width, cjk.Width());

  // Without word break or single line only explicit breaks start lines.
  EXPECT_EQ(LayoutText(kFont, L"one two\nthree", narrow, DT_LEFT).lines.size(), 2u);

  // Korean words are kept whole: the break goes at the space.
  const int koreanWidth = Platform::MeasureTextLine(kFont, L"필요하니 다").width;
  // The width fits "필요하니 다", which is the first word plus one syllable of the next. A layout that
  // broke Korean between syllables, as it does Chinese, would put "다" on the first line.
  const TextLayout korean = LayoutText(kFont, L"필요하니 다른 폴더", SkinRect{0, 0, koreanWidth, 200}, DT_WORDBREAK);
  ASSERT_EQ(korean.lines.size(), 2u);
  EXPECT_EQ(korean.lines[0].text, L"필요하니");
  EXPECT_EQ(korean.lines[1].text, L"다른 폴더");
}

// A character the skin's face lacks is drawn by an installed font that has
// it (Linux: fontconfig's choice; Windows links fonts itself), not as the
// face's empty box.
TEST(TextPainting, CharactersTheFaceLacksComeFromAnotherFont) {
  if (TargetIsWindows()) GTEST_SKIP() << "the system's font linking";
  const Platform::TextBitmap sharpS = Platform::RenderTextLine(kFont, L"\u1E9E");    // DejaVu has it
  const Platform::TextBitmap missing = Platform::RenderTextLine(kFont, L"\uE000");  // nobody has it
  // If no other font supplied the glyph, both characters would render as the same empty box and
  // their coverage would be equal.
  EXPECT_NE(sharpS.coverage, missing.coverage);
  EXPECT_GT(Platform::MeasureTextLine(kFont, L"\u1E9E").width, 0);
}

// Two lines take 2 * height of the rectangle's 100 pixels, and only the rest is used to move them
// down. With a height of 19, the centred case starts at 100 + 62 / 2 = 131 and the bottom case at
// 200 - 38 = 162.
TEST(TextLayout, MultiLineTextMovesDownIntoFreeRoomOnly) {
  const int height = Platform::GetFontMetrics(kFont).height;
  const SkinRect rect{0, 100, 400, 200};
  struct Case {
    unsigned style;
    int top;
  } cases[] = {
      {DT_WORDBREAK | DT_TOP, 100},
      {DT_WORDBREAK | DT_VCENTER, 100 + (100 - 2 * height) / 2},
      {DT_WORDBREAK | DT_BOTTOM, 200 - 2 * height},
  };
  for (const Case& c : cases) {
    const TextLayout layout = LayoutText(kFont, L"first\nsecond", rect, c.style);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].y, c.top) << std::hex << c.style;
  }
  // Text taller than the rectangle starts at its top.
  const SkinRect low{0, 100, 400, 100 + height};
  // Three lines do not fit a one-line-high rectangle, so centring would need a negative offset;
  // the first line stays at the top, y = 100.
  EXPECT_EQ(LayoutText(kFont, L"1\n2\n3", low, DT_WORDBREAK | DT_VCENTER).lines[0].y, 100);
}

TEST(TextLayout, EndEllipsisCutsToFit) {
  const std::wstring text = L"Velmora installer";
  const int full = Platform::MeasureTextLine(kFont, text).width;
  struct Case {
    int width;
  } cases[] = {{full / 2}, {full - 1}, {Platform::MeasureTextLine(kFont, L"V...").width}};
  for (const Case& c : cases) {
    const std::wstring cut = EllipsizeEnd(kFont, text, c.width);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...") << c.width;
    // The part before the ellipsis must be a prefix of the original text.
    EXPECT_EQ(text.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << c.width;
    EXPECT_LE(Platform::MeasureTextLine(kFont, cut).width, c.width);
    // One more character would not fit.
    const std::wstring longer = text.substr(0, cut.size() - 2) + L"...";
    EXPECT_GT(Platform::MeasureTextLine(kFont, longer).width, c.width);
  }
  // Text that fits exactly is returned unchanged, with no ellipsis.
  EXPECT_EQ(EllipsizeEnd(kFont, text, full), text);
  // Even when "..." alone is wider than the limit, the result is "..." and not an empty string.
  EXPECT_EQ(EllipsizeEnd(kFont, text, 1), L"...");
  const SkinRect rect{0, 0, full / 2, 30};
  // With DT_END_ELLIPSIS, a single-line layout cuts its line just as EllipsizeEnd does for the
  // rectangle's width.
  EXPECT_EQ(LayoutText(kFont, text, rect, DT_SINGLELINE | DT_END_ELLIPSIS).lines[0].text,
            EllipsizeEnd(kFont, text, full / 2));
}

TEST(TextPainting, GlyphsStayInsideTheTextRectangleInTheTextColour) {
  CWindowHostUI host;
  CCanvas canvas(100, 40);
  // Eight W's at size 20 are far wider than this 30-pixel rectangle, so any glyph drawn past the
  // clip would leave pixels outside it.
  const SkinRect rect{10, 5, 40, 35};
  {
    CPainter painter(canvas, &host, SkinRect{0, 0, 100, 40});
    painter.DrawText(rect, L"WWWWWWWW", Platform::FontSpec{L"微软雅黑", 20}, 0x80FF0000,
                     DT_SINGLELINE | DT_VCENTER);
  }
  int inside = 0, full = 0, outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const uint32_t pixel = canvas.PixelAt(x, y);
      // A zero pixel is counted as untouched canvas and skipped.
      if (pixel == 0) continue;
      if (!rect.Contains(SkinPoint{x, y})) ++outside;
      ++inside;
      // The colour is given with alpha 0x80, but fully covered pixels must come out as opaque red.
      if (pixel == 0xFFFF0000) ++full;  // the colour's alpha is not used
      EXPECT_EQ(pixel & 0xFFFF, 0u);     // only red, in proportion to coverage
    }
  }
  EXPECT_EQ(outside, 0);
  // Lower bounds on the ink, so that an empty drawing cannot pass the checks on outside pixels and
  // colour.
  EXPECT_GT(inside, 50);
  EXPECT_GT(full, 10);
}

TEST(TextPainting, BoldUnderlineAndItalicChangeTheGlyphs) {
  const Platform::FontSpec regular{L"微软雅黑", 24};
  auto styled = [&](bool bold, bool underline, bool italic) {
    Platform::FontSpec font = regular;
    font.bold = bold;
    font.underline = underline;
    font.italic = italic;
    return Platform::RenderTextLine(font, L"l");
  };
  // Mean ink column of the top and bottom thirds of the bitmap.
  auto lean = [](const Platform::TextBitmap& b) {
    double top = 0, topInk = 0, bottom = 0, bottomInk = 0;
    for (int y = 0; y < b.baseline; ++y) {
      for (int x = 0; x < b.width; ++x) {
        const double ink = b.coverage[static_cast<size_t>(y) * b.width + x];
        // The top and bottom thirds are measured only above the baseline, so an underline below it
        // does not shift either mean.
        if (y < b.baseline / 3) top += ink * x, topInk += ink;
        else if (y > 2 * b.baseline / 3) bottom += ink * x, bottomInk += ink;
      }
    }
    // The difference is the lean in pixels. An upright "l" gives about 0, and an italic one gives
    // a positive value because its top lies to the right of its foot.
    return top / std::max(1.0, topInk) - bottom / std::max(1.0, bottomInk);
  };
  auto inkSum = [](const Platform::TextBitmap& b) {
    long sum = 0;
    for (uint8_t c : b.coverage) sum += c;
    return sum;
  };
  const Platform::TextBitmap plain = styled(false, false, false);
  // Bold is detected as more total coverage than regular.
  EXPECT_GT(inkSum(styled(true, false, false)), inkSum(plain));
  EXPECT_NEAR(lean(plain), 0.0, 0.5);
  EXPECT_GT(lean(styled(false, false, true)), 1.5);
  const Platform::TextBitmap underlined = styled(false, true, false);
  int fullRows = 0;
  for (int y = 0; y < underlined.height; ++y) {
    bool full = true;
    for (int x = 0; x < underlined.width; ++x) full = full && underlined.coverage[static_cast<size_t>(y) * underlined.width + x] == 255;
    fullRows += full;
  }
  // Only the underline is expected to fill a whole row of the bitmap at full coverage; the upright
  // "l" never does.
  EXPECT_EQ(fullRows, 1);
}

}  // namespace
}  // namespace SkinUI
