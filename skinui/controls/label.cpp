/*
 * Keeps a label's style flags, font index, colours and padding, and estimates its size from its
 * text. Setters that can change the size clear the cached estimate. EstimateSize reuses that
 * estimate while the offered size, the fixed size and the text scale stay the same. The attribute
 * table maps skin attributes onto these setters and chains to the control table.
 */
#include "skinui/controls/label.h"

#include "skinui/text_measure.h"

#include "platform/text_engine.h"
#include "skinui/attribute_values.h"
#include "skinui/text_measure.h"
#include "skinui/window_host.h"

namespace SkinUI {

void* CLabelUI::GetInterface(const std::wstring& name) {
  if (name == L"Label") return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetText(const std::wstring& text) {
  // Equal text returns early, keeping the cached estimate and skipping the parent update.
  if (text == text_) return;
  CControlUI::SetText(text);
  ForgetEstimate();
  // A label that sizes itself by its text needs its parent laid out again.
  if (GetFixedWidth() == 0 || GetFixedHeight() == 0) NeedParentUpdate();
}

void CLabelUI::SetTextStyle(unsigned style) {
  textStyle_ = style;
  ForgetEstimate();
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  font_ = index;
  ForgetEstimate();
  Invalidate();
}

void CLabelUI::SetTextColor(uint32_t color) {
  textColor_ = color;
  Invalidate();
}

void CLabelUI::SetTextPadding(const SkinRect& padding) {
  textPadding_ = padding;
  ForgetEstimate();
  Invalidate();
}

SkinSize CLabelUI::EstimateSize(SkinSize available) {
  const SkinSize fixed{GetFixedWidth(), GetFixedHeight()};
  if (fixed.cx > 0 && fixed.cy > 0) return fixed;
  const double scale = host_ ? host_->TextScale() : 1.0;
  // The text is not compared here; SetText clears the cache instead.
  if (estimateValid_ && available.cx == lastAvailable_.cx && available.cy == lastAvailable_.cy &&
      fixed.cx == lastFixed_.cx && fixed.cy == lastFixed_.cy && scale == lastScale_) {
    return lastEstimate_;
  }

  const Platform::FontSpec font = host_ ? host_->GetFontSpec(font_) : Platform::FontSpec{L"微软雅黑", 12};
  SkinSize size = fixed;
  if ((textStyle_ & DT_SINGLELINE) != 0) {
    // Example: a font height of 16 with padding 3 and 3 gives 16 + 8 + 6 = 30.
    if (size.cy == 0) size.cy = Platform::GetFontMetrics(font).height + 8 + textPadding_.top + textPadding_.bottom;
    if (size.cx == 0) size.cx = ScaledTextWidth(font, text_, scale) + textPadding_.left + textPadding_.right;
  } else {
    // Wrapped at the fixed or the offered width. Without a fixed width the
    // label stays flexible across, so a row gives it the room that is left
    // instead of the whole row (which would push its text out of the row).
    if (size.cy == 0) {
      // The width itself stays 0 when not fixed, so the layout can size it freely.
      const int wrapWidth = (size.cx > 0 ? size.cx : available.cx) - textPadding_.left - textPadding_.right;
      size.cy = Platform::MeasureTextWrapped(font, text_, wrapWidth).height + textPadding_.top + textPadding_.bottom;
    }
  }
  estimateValid_ = true;
  lastAvailable_ = available;
  lastFixed_ = fixed;
  lastScale_ = scale;
  lastEstimate_ = size;
  return size;
}

const ControlAttributes& CLabelUI::AttributeTable() {
  static const ControlAttributeTable<CLabelUI> table(&CControlUI::AttributeTable(), {
      {L"align",
       [](auto& c, auto& v) {
         unsigned style = c.textStyle_;
         // Matches substrings in order, so when several words appear, the last check that matches
         // wins.
         if (v.find(L"left") != std::wstring::npos) style = (style & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
         if (v.find(L"center") != std::wstring::npos) style = (style & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER;
         if (v.find(L"right") != std::wstring::npos) style = (style & ~(DT_LEFT | DT_CENTER)) | DT_RIGHT;
         c.SetTextStyle(style);
       }},
      {L"valign",
       [](auto& c, auto& v) {
         unsigned style = c.textStyle_;
         if (v.find(L"top") != std::wstring::npos) style = (style & ~(DT_BOTTOM | DT_VCENTER)) | DT_TOP;
         if (v.find(L"vcenter") != std::wstring::npos) style = (style & ~(DT_TOP | DT_BOTTOM)) | DT_VCENTER;
         if (v.find(L"bottom") != std::wstring::npos) style = (style & ~(DT_TOP | DT_VCENTER)) | DT_BOTTOM;
         c.SetTextStyle(style);
       }},
      {L"endellipsis",
       [](auto& c, auto& v) {
         c.SetTextStyle(ParseBool(v) ? (c.textStyle_ | DT_END_ELLIPSIS) : (c.textStyle_ & ~DT_END_ELLIPSIS));
       }},
      {L"font", [](auto& c, auto& v) { c.SetFont(ParseInt(v)); }},
      {L"textcolor", [](auto& c, auto& v) { c.SetTextColor(ParseColor(v)); }},
      {L"disabledtextcolor", [](auto& c, auto& v) { c.disabledTextColor_ = ParseColor(v); }},
      {L"textpadding", [](auto& c, auto& v) { c.SetTextPadding(ParseRect(v)); }},
      {L"multiline",
       [](auto& c, auto& v) {
         // Multi-line swaps the single-line flag for word breaking, and single-line does the
         // reverse.
         c.SetTextStyle(ParseBool(v) ? ((c.textStyle_ & ~DT_SINGLELINE) | DT_WORDBREAK)
                                     : ((c.textStyle_ & ~DT_WORDBREAK) | DT_SINGLELINE));
       }},
      {L"showhtml", [](auto& c, auto& v) { c.showHtml_ = ParseBool(v); }},
  });
  return table;
}

}  // namespace SkinUI
