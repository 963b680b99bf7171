/*
 * Reads attribute value strings without ever reporting an error: each reader takes what a prefix
 * of the text gives and uses 0 for what is missing. ReadDecimal is the shared integer scanner
 * behind ParseInt and ParseIntList, and ParseRect, ParseSize and ParseRectOrUniform build on the
 * list form. Colours, fractions, attribute lists and case-insensitive name comparison each stand
 * alone.
 */
#include "skinui/attribute_values.h"

#include <cwchar>
#include <cwctype>

namespace SkinUI {
namespace {

// Sizes, paddings and counts of a skin are far below this; keeping hostile
// values here keeps every layout sum inside an int.
constexpr long long kMaxAttributeInt = 1 << 20;

// Reads a decimal integer at `pos` (strtol rules, saturating), moving `pos`
// past what was read.
long ReadDecimal(const std::wstring& text, size_t& pos) {
  while (pos < text.size() && (text[pos] == L' ' || (text[pos] >= L'\t' && text[pos] <= L'\r'))) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
    negative = text[pos] == L'-';
    ++pos;
  }
  long long value = 0;
  while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
    // Once the value reaches 2^20 it stops growing while the digits are still consumed. "9999999":
    // after six digits 999999 is below the limit, the seventh gives 9999999, and the next line
    // clamps it to 1048576.
    if (value < kMaxAttributeInt) value = value * 10 + (text[pos] - L'0');
    ++pos;
  }
  if (value > kMaxAttributeInt) value = kMaxAttributeInt;
  // The limit holds for both signs: "-9999999" gives -1048576.
  return static_cast<long>(negative ? -value : value);
}

}  // namespace

int ParseInt(const std::wstring& text) {
  size_t pos = 0;
  return static_cast<int>(ReadDecimal(text, pos));
}

std::vector<int> ParseIntList(const std::wstring& text, size_t count) {
  std::vector<int> values(count, 0);
  size_t pos = 0;
  for (size_t i = 0; i < count; ++i) {
    // An empty entry reads 0: ",5" with count 2 gives {0, 5}.
    values[i] = static_cast<int>(ReadDecimal(text, pos));
    // Skip to just after the next comma; a list that ends early leaves zeros.
    while (pos < text.size() && text[pos] != L',') ++pos;
    // Text that runs out stops the loop, so "1,2" with count 4 gives {1, 2, 0, 0}.
    if (pos >= text.size()) break;
    ++pos;
  }
  return values;
}

SkinRect ParseRect(const std::wstring& text) {
  const std::vector<int> v = ParseIntList(text, 4);
  return SkinRect{v[0], v[1], v[2], v[3]};
}

SkinSize ParseSize(const std::wstring& text) {
  const std::vector<int> v = ParseIntList(text, 2);
  return SkinSize{v[0], v[1]};
}

uint32_t ParseColor(const std::wstring& text) {
  size_t pos = 0;
  // A "#" is accepted only as the very first character; white space may follow it.
  if (pos < text.size() && text[pos] == L'#') ++pos;
  while (pos < text.size() && std::iswspace(text[pos])) ++pos;
  if (pos + 1 < text.size() && text[pos] == L'0' && (text[pos + 1] == L'x' || text[pos + 1] == L'X')) pos += 2;
  uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const wchar_t c = text[pos];
    int digit;
    if (c >= L'0' && c <= L'9') digit = c - L'0';
    else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
    else break;
    value = value * 16 + static_cast<uint64_t>(digit);
    // Clamping after every digit keeps the value from overflowing: nine "F" digits give
    // 0xFFFFFFFF.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;  // strtoul saturates
  }
  return static_cast<uint32_t>(value);
}

std::vector<std::pair<std::wstring, std::wstring>> ParseAttributeList(const std::wstring& list) {
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  size_t pos = 0;
  while (pos < list.size()) {
    const size_t equals = list.find(L'=', pos);
    if (equals == std::wstring::npos) break;
    // Names are taken as written, without trimming; a value cannot hold a double quote. a="1" b="x
    // y" gives (a, 1) and (b, x y).
    std::wstring name = list.substr(pos, equals - pos);
    pos = equals + 1;
    if (pos >= list.size() || list[pos] != L'"') break;
    const size_t close = list.find(L'"', pos + 1);
    if (close == std::wstring::npos) break;
    pairs.emplace_back(std::move(name), list.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    // Only a single space may separate pairs; anything else ends the list after the pair just
    // read.
    if (pos >= list.size() || list[pos] != L' ') break;
    ++pos;
  }
  return pairs;
}

SkinRect ParseRectOrUniform(const std::wstring& text) {
  // A comma selects the list form: "4" gives {4,4,4,4}, "1,2" gives {1,2,0,0}.
  if (text.find(L',') != std::wstring::npos) return ParseRect(text);
  const int size = ParseInt(text);
  return SkinRect{size, size, size, size};
}

void ParseFractions(const std::wstring& text, double (&out)[4]) {
  size_t pos = 0;
  for (double& fraction : out) {
    const size_t comma = text.find(L',', pos);
    const std::wstring part = text.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos);
    // Each part is read on its own by wcstod; an empty or non-numeric part gives 0.
    fraction = std::wcstod(part.c_str(), nullptr);
    // Written as a negated range test so that NaN, which fails every comparison, also becomes 0.
    if (!(fraction >= -16.0 && fraction <= 16.0)) fraction = 0;  // NaN and absurd values
    // Fewer than four parts leave the remaining entries of out untouched.
    if (comma == std::wstring::npos) break;
    pos = comma + 1;
  }
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Characters are compared after towlower, one by one, once the lengths match.
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

}  // namespace SkinUI
