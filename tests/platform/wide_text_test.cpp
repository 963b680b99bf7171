// The UTF-8 / UTF-16 / wide conversions, checked for both code-unit widths
// so that the rules hold where wchar_t has 16 bits as well as 32.
#include <gtest/gtest.h>

#include "platform/unicode_units.h"
#include "platform/wide_text.h"

namespace {

using namespace Platform::Unicode;

// One row of the UTF-8 table holds the input bytes, whether the strict decoder accepts them, and
// what the replacing decoder yields as code points and as UTF-16. For well-formed rows, the same
// two strings are also the exact strict result and the source of the round trip.
struct Utf8Case {
  const char* name;
  std::string utf8;
  bool wellFormed;
  std::u32string codePoints;  // what the lenient decoder yields
  std::u16string utf16;
};

// The ill-formed rows show how many U+FFFD each flaw costs. "\xC3" alone gives one, the overlong
// "\xC0\x80" gives two, the encoded surrogate gives three and the value above U+10FFFF gives four.
// The truncated "\xE4\xB8" gives two and still keeps the "a" after it.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", true, U"", u""},
    {"ascii and a zero", std::string("a\0\x7F", 3), true, std::u32string(U"a\0\x7F", 3), std::u16string(u"a\0\x7F", 3)},
    {"two and three bytes", "\xC3\xBC\xE4\xB8\xAD", true, U"\u00FC\u4E2D", u"\u00FC\u4E2D"},
    {"last BMP scalar", "\xEF\xBF\xBF", true, U"\uFFFF", u"\uFFFF"},
    {"astral", "a\xF0\x9F\x98\x80", true, U"a\U0001F600", u"a\xD83D\xDE00"},
    {"last scalar", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF", u"\xDBFF\xDFFF"},
    {"bad lead", "ok\xFF", false, U"ok\uFFFD", u"ok\uFFFD"},
    {"stray trail", "\x80x", false, U"\uFFFDx", u"\uFFFDx"},
    {"truncated", "\xC3", false, U"\uFFFD", u"\uFFFD"},
    {"truncated before ascii", "\xE4\xB8" "a", false, U"\uFFFD\uFFFDa", u"\uFFFD\uFFFDa"},
    {"overlong", "\xC0\x80", false, U"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", false, U"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
};

TEST(WideText, Utf8DecodesToBothWidths) {
  for (const Utf8Case& c : kUtf8Cases) {
    std::u32string strict32;
    std::u16string strict16;
    // On ill-formed input the strict decoder returns false and leaves its output empty, at both
    // unit widths, as the next two checks require.
    EXPECT_EQ(Utf8ToUnits(c.utf8, strict32), c.wellFormed) << c.name;
    EXPECT_EQ(Utf8ToUnits(c.utf8, strict16), c.wellFormed) << c.name;
    EXPECT_EQ(strict32, c.wellFormed ? c.codePoints : U"") << c.name;
    EXPECT_EQ(strict16, c.wellFormed ? c.utf16 : u"") << c.name;
    EXPECT_EQ(Utf8ToUnitsReplacing<char32_t>(c.utf8), c.codePoints) << c.name;
    EXPECT_EQ(Utf8ToUnitsReplacing<char16_t>(c.utf8), c.utf16) << c.name;
    // Encoding back to UTF-8 and decoding from UTF-16 run only for well-formed rows, where they
    // must reproduce the row's bytes and units exactly.
    if (c.wellFormed) {
      EXPECT_EQ(UnitsToUtf8(std::u32string_view(c.codePoints)), c.utf8) << c.name;
      EXPECT_EQ(UnitsToUtf8(std::u16string_view(c.utf16)), c.utf8) << c.name;
      EXPECT_EQ(Utf16ToUnits<char32_t>(c.utf16), c.codePoints) << c.name;
      EXPECT_EQ(Utf16ToUnits<char16_t>(c.utf16), c.utf16) << c.name;
    }
  }
}

TEST(WideText, LoneSurrogatesPassFromUtf16AndBecomeQuestionMarksInUtf8) {
  const struct {
    const char* name;
    std::u16string utf16;
    std::u32string codePoints;
    std::string utf8;
  } cases[] = {
      {"lone high", u"\xD800x", U"\xD800x", "?x"},
      {"lone low", u"x\xDC00", U"x\xDC00", "x?"},
      {"swapped pair", u"\xDE00\xD83D", U"\xDE00\xD83D", "??"},
      {"high at the end", u"\xD83D", U"\xD83D", "?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUnits<char32_t>(c.utf16), c.codePoints) << c.name;
    EXPECT_EQ(Utf16ToUnits<char16_t>(c.utf16), c.utf16) << c.name;
    EXPECT_EQ(UnitsToUtf8(std::u32string_view(c.codePoints)), c.utf8) << c.name;
    EXPECT_EQ(UnitsToUtf8(std::u16string_view(c.utf16)), c.utf8) << c.name;
  }
  // A 32-bit value above U+10FFFF is likewise written as a single '?'.
  EXPECT_EQ(UnitsToUtf8(std::u32string_view(U"a\x110000")), "a?");
}

// The wchar_t entry points are the instantiation for this target's width.
TEST(WideText, WideEntryPointsRoundTripAstralText) {
  const std::string utf8 = "\xE4\xB8\xAD\xF0\x9F\x98\x80";
  std::wstring wide;
  ASSERT_TRUE(Platform::Utf8ToWide(utf8, wide));
  EXPECT_EQ(wide, L"\u4E2D\U0001F600");
  EXPECT_EQ(Platform::WideToUtf8(wide), utf8);
  EXPECT_EQ(Platform::Utf16ToWide(u"\u4E2D\xD83D\xDE00"), wide);
  EXPECT_EQ(Platform::Utf8ToWideReplacing("\xFF" + utf8), L"\uFFFD\u4E2D\U0001F600");
  // A failed strict conversion also clears the output, so the string that held the previous result
  // ends up empty.
  EXPECT_FALSE(Platform::Utf8ToWide("\xFF", wide));
  EXPECT_EQ(wide, L"");
}

}  // namespace
