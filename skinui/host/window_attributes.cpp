/*
 * Stores a skin window's root attributes. Set offers each name to a table of known attributes,
 * whose entries parse the value into a field, and keeps any name the table refuses as a custom
 * pair.
 */
#include "skinui/host/window_attributes.h"

#include <algorithm>

namespace SkinUI {

const CAttributeTable<CWindowAttributes>& CWindowAttributes::AttributeTable() {
  // Built once on first use, without a parent table; both opacities are clamped, so 300 reads as
  // 255 and -5 as 0.
  static const TAttributeTable<CWindowAttributes> table(nullptr, {
      {L"size", [](auto& w, auto& v) { w.initSize_ = ParseSize(v); }},
      {L"caption", [](auto& w, auto& v) { w.caption_ = ParseRect(v); }},
      {L"roundcorner", [](auto& w, auto& v) { w.roundCorner_ = ParseSize(v); }},
      {L"sizebox", [](auto& w, auto& v) { w.sizeBox_ = ParseRect(v); }},
      {L"mininfo", [](auto& w, auto& v) { w.minInfo_ = ParseSize(v); }},
      {L"maxinfo", [](auto& w, auto& v) { w.maxInfo_ = ParseSize(v); }},
      {L"showdirty", [](auto& w, auto& v) { w.showDirty_ = ParseBool(v); }},
      {L"noactivate", [](auto& w, auto& v) { w.noActivate_ = ParseBool(v); }},
      {L"opacity", [](auto& w, auto& v) { w.opacity_ = std::clamp(ParseInt(v), 0, 255); }},
      {L"layeredopacity", [](auto& w, auto& v) { w.layeredOpacity_ = std::clamp(ParseInt(v), 0, 255); }},
      {L"layeredimage", [](auto& w, auto& v) { w.layeredImage_ = v; }},
      {L"disabledfontcolor", [](auto& w, auto& v) { w.disabledFontColor_ = ParseColor(v); }},
      {L"defaultfontcolor", [](auto& w, auto& v) { w.defaultFontColor_ = ParseColor(v); }},
      {L"linkfontcolor", [](auto& w, auto& v) { w.linkFontColor_ = ParseColor(v); }},
      {L"linkhoverfontcolor", [](auto& w, auto& v) { w.linkHoverFontColor_ = ParseColor(v); }},
      {L"selectedcolor", [](auto& w, auto& v) { w.selectedColor_ = ParseColor(v); }},
  });
  return table;
}

void CWindowAttributes::Set(const std::wstring& name, const std::wstring& value) {
  if (AttributeTable().Apply(*this, name, value)) return;
  // A repeated custom name is dropped so the first value stays; GetCustom compares names without
  // regard to case.
  if (!GetCustom(name)) custom_.emplace_back(name, value);
}

const std::wstring* CWindowAttributes::GetCustom(const std::wstring& name) const {
  // The returned pointer points into custom_, so a later added pair that makes the vector grow
  // invalidates it.
  for (const auto& attribute : custom_) {
    if (EqualsNoCase(attribute.first, name)) return &attribute.second;
  }
  return nullptr;
}

}  // namespace SkinUI
