/*
 * Keeps a progress bar's value inside its minimum and maximum and works out which part of the
 * control the foreground image covers. Each setter repaints at once, and the attribute table lets
 * skin markup set the image, the direction and the range.
 */
#include "skinui/controls/progress.h"

#include <algorithm>

#include "skinui/attribute_values.h"

namespace SkinUI {

CProgressUI::CProgressUI() {
  textStyle_ = DT_SINGLELINE | DT_CENTER;
  SetFixedHeight(12);
}

void* CProgressUI::GetInterface(const std::wstring& name) {
  if (name == L"Progress") return this;
  return CLabelUI::GetInterface(name);
}

void CProgressUI::SetMinValue(int min) {
  min_ = min;
  Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
  max_ = max;
  Invalidate();
}

// Clamps against the range set so far, so markup that gives "value" before "min" or "max" is
// clamped against the older bounds. When the minimum is above the maximum, the minimum wins: with
// min 10 and max 5, a value of 7 becomes 5 and then 10.
void CProgressUI::SetValue(int value) {
  if (value > max_) value = max_;
  if (value < min_) value = min_;
  value_ = value;
  Invalidate();
}

// The value is clamped again here because the range setters leave value_ as it was.
SkinRect CProgressUI::ForegroundRect() const {
  const int min = min_;
  // An empty or inverted range is treated as one unit wide so that span is never zero.
  const int max = min_ < max_ ? max_ : min_ + 1;
  const int value = std::clamp(value_, min, max);
  // The products are computed in 64 bits so that size times offset cannot overflow. For example,
  // width 200, range 0..100 and value 25 give right = left + 50; a vertical bar of height 100
  // moves top down by 75 and keeps the bottom quarter.
  const long long span = static_cast<long long>(max) - min;
  SkinRect rect = rect_;
  if (horizontal_) {
    rect.right = rect.left + static_cast<int>(rect_.Width() * (static_cast<long long>(value) - min) / span);
  } else {
    rect.top = rect.top + static_cast<int>(rect_.Height() * (static_cast<long long>(max) - value) / span);
  }
  return rect;
}

const ControlAttributes& CProgressUI::AttributeTable() {
  static const ControlAttributeTable<CProgressUI> table(&CLabelUI::AttributeTable(), {
      {L"foreimage", [](auto& c, auto& v) { c.SetForeImage(v); }},
      {L"hor", [](auto& c, auto& v) { c.horizontal_ = ParseBool(v); }},
      {L"min", [](auto& c, auto& v) { c.SetMinValue(ParseInt(v)); }},
      {L"max", [](auto& c, auto& v) { c.SetMaxValue(ParseInt(v)); }},
      {L"value", [](auto& c, auto& v) { c.SetValue(ParseInt(v)); }},
  });
  return table;
}

}  // namespace SkinUI
