/*
 * Builds the popup list's markup as one string. The parts are a Window as wide as the combo and
 * rows × item height + 2 high, a default font copied from the combo's font, a bordered vertical
 * layout in the drop colours, and one left-aligned button per item. The font face and item texts
 * are escaped so they cannot break out of the double-quoted attribute values. The selected row is
 * given the hot background colour.
 */
#include "skinui/controls/combo_list_markup.h"

#include <algorithm>
#include <cstdio>

#include "skinui/controls/combo.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

// Replaces the four characters that could end or corrupt a double-quoted value; apostrophes are
// kept because every value here uses double quotes.
std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::wstring Color(uint32_t color) {
  wchar_t text[16];
  // Eight upper-case hex digits after '#', so 0x12AB becomes "#000012AB"; the buffer fits those 9
  // characters plus the terminator.
  std::swprintf(text, 16, L"#%08X", static_cast<unsigned>(color));
  return text;
}

// Written as left,top,right,bottom with commas, the l,t,r,b form the padding attribute uses.
std::wstring Rect(const SkinRect& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
         std::to_wstring(r.bottom);
}

}  // namespace

std::wstring ComboPopupMarkup(const CComboUI& combo) {
  const SkinRect& pos = combo.GetPos();
  // At least 1 wide, even for a collapsed combo.
  const int width = std::max(1, pos.right - pos.left);
  const int rows = combo.GetCount();
  // Plus 2 for the one-unit border at top and bottom: 5 items of height 24 give 122, and an empty
  // list gives 2.
  const int height = rows * combo.GetItemHeight() + 2;
  // Without a host, the same fallback font spec as the button's size estimate.
  const Platform::FontSpec font =
      combo.GetManager() ? combo.GetManager()->GetFontSpec(combo.GetFont()) : Platform::FontSpec{L"微软雅黑", 12};
  std::wstring markup = L"<Window size=\"" + std::to_wstring(width) + L"," + std::to_wstring(height) + L"\">";
  markup += L"<Font id=\"0\" name=\"" + Escaped(font.face) + L"\" size=\"" + std::to_wstring(font.size) +
            L"\" default=\"true\" />";
  markup += L"<VerticalLayout bkcolor=\"" + Color(combo.GetDropBkColor()) + L"\" bordersize=\"1\" bordercolor=\"" +
            Color(combo.GetDropBorderColor()) + L"\" inset=\"1,1,1,1\">";
  // A text colour of 0 counts as unset, so no textcolor is written for the rows.
  const uint32_t textColor = combo.GetTextColor();
  for (int row = 0; row < rows; ++row) {
    // The selected row starts as the keyboard's row.
    const std::wstring mark =
        row == combo.GetCurSel() ? L" bkcolor=\"" + Color(combo.GetItemHotBkColor()) + L"\"" : std::wstring();
    markup += L"<Button name=\"item" + std::to_wstring(row) + L"\" accrole=\"listitem\"" + mark + L" height=\"" + std::to_wstring(combo.GetItemHeight()) +
              L"\" align=\"left\" textpadding=\"" + Rect(combo.GetItemTextPadding()) + L"\"" +
              (textColor != 0 ? L" textcolor=\"" + Color(textColor) + L"\"" : std::wstring()) + L" text=\"" +
              Escaped(combo.GetItemText(row)) + L"\" />";
  }
  markup += L"</VerticalLayout></Window>";
  return markup;
}

}  // namespace SkinUI
