/*
 * Turns a skin image string of name='value' pairs into a drawing spec. The file key, res with
 * restype, or color names the image, and the other keys fill the rectangles, mask, fade and flags.
 * A string without pairs, such as a bare file name, becomes the name as it stands.
 */
#include "skinui/image_string.h"

#include <algorithm>

#include "skinui/attribute_values.h"

namespace SkinUI {
namespace {

// Control characters and space count as blanks; the NUL character does not.
bool IsBlank(wchar_t c) { return c > 0 && c <= L' '; }

}  // namespace

ImageDrawSpec ParseImageString(const std::wstring& text) {
  ImageDrawSpec drawing;
  drawing.source = text;
  std::wstring file, res, restype, color;
  size_t pos = 0;
  const size_t end = text.size();
  while (pos < end) {
    while (pos < end && IsBlank(text[pos])) ++pos;
    std::wstring key;
    while (pos < end && text[pos] != L'=' && text[pos] != L'\0' && !IsBlank(text[pos])) key += text[pos++];
    while (pos < end && IsBlank(text[pos])) ++pos;
    // A malformed pair ends parsing and the pairs before it are kept; "bg.png" has no '=' and
    // stops the loop at once, leaving file empty.
    if (pos >= end || text[pos] != L'=') break;
    ++pos;
    while (pos < end && IsBlank(text[pos])) ++pos;
    if (pos >= end || text[pos] != L'\'') break;
    ++pos;
    const size_t close = text.find(L'\'', pos);
    if (close == std::wstring::npos) break;
    const std::wstring value = text.substr(pos, close - pos);
    pos = close + 1;
    // An empty value leaves its key's default in place; unknown keys are ignored.
    if (!value.empty()) {
      if (key == L"file") file = value;
      else if (key == L"res") res = value;
      else if (key == L"restype") restype = value;
      else if (key == L"color") color = value;
      else if (key == L"dest") { drawing.dest = ParseRect(value); drawing.hasDest = true; }
      else if (key == L"source") drawing.sourceRect = ParseRect(value);
      else if (key == L"corner" || key == L"scale9") drawing.corner = ParseRect(value);
      else if (key == L"mask") { drawing.mask = ParseColor(value); drawing.hasMask = true; }
      else if (key == L"fade") drawing.fade = static_cast<uint8_t>(std::clamp(ParseInt(value), 0, 255));
      else if (key == L"hole") drawing.hole = ParseBool(value);
      else if (key == L"xtiled") drawing.xtiled = ParseBool(value);
      else if (key == L"ytiled") drawing.ytiled = ParseBool(value);
      else if (key == L"hsl") drawing.hsl = ParseBool(value);
    }
    // The pair list continues only when a space follows the closing quote.
    if (pos >= end || text[pos] != L' ') break;
    ++pos;
  }
  // file wins over res, and res wins over color: file='a.png' res='7' names a.png and leaves type
  // alone.
  if (!file.empty()) {
    drawing.name = file;
  } else if (!res.empty()) {
    drawing.name = res;
    drawing.type = restype;
  } else if (!color.empty()) {
    drawing.name = color;
    drawing.type = kColorImageType;
  } else {
    drawing.name = text;
  }
  return drawing;
}

}  // namespace SkinUI
