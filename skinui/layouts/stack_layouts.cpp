// The vertical and horizontal layouts: thin classes over LayOutLinear.
#include "skinui/attribute_values.h"
#include "skinui/layouts/horizontal_layout.h"
#include "skinui/layouts/linear_layout.h"
#include "skinui/layouts/vertical_layout.h"

namespace SkinUI {

// Answers to its own class name, then hands any other name to CContainerUI, so callers asking for
// "Container" still get this object.
void* CVerticalLayoutUI::GetInterface(const std::wstring& name) {
  if (name == L"VerticalLayout") return this;
  return CContainerUI::GetInterface(name);
}

// Calls CControlUI::SetPos instead of CContainerUI::SetPos, so the only placing of children here
// is LayOutLinear's, stacking them inside the inset rectangle.
void CVerticalLayoutUI::SetPos(const SkinRect& rect, bool needInvalidate) {
  CControlUI::SetPos(rect, needInvalidate);
  LayOutLinear(*this, InnerRect(), LayoutAxis::kVertical);
}

const ControlAttributes& CVerticalLayoutUI::AttributeTable() {
  // Chained to the container table, so inset, padding and alignment attributes still apply. The
  // two separator values are only stored.
  static const ControlAttributeTable<CVerticalLayoutUI> table(&CContainerUI::AttributeTable(), {
      {L"sepheight", [](auto& c, auto& v) { c.sepHeight_ = ParseInt(v); }},
      {L"sepimm", [](auto& c, auto& v) { c.sepImm_ = ParseBool(v); }},
  });
  return table;
}

void* CHorizontalLayoutUI::GetInterface(const std::wstring& name) {
  if (name == L"HorizontalLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(const SkinRect& rect, bool needInvalidate) {
  CControlUI::SetPos(rect, needInvalidate);
  LayOutLinear(*this, InnerRect(), LayoutAxis::kHorizontal);
}

const ControlAttributes& CHorizontalLayoutUI::AttributeTable() {
  // Same chaining as the vertical table; "sepwidth" replaces "sepheight".
  static const ControlAttributeTable<CHorizontalLayoutUI> table(&CContainerUI::AttributeTable(), {
      {L"sepwidth", [](auto& c, auto& v) { c.sepWidth_ = ParseInt(v); }},
      {L"sepimm", [](auto& c, auto& v) { c.sepImm_ = ParseBool(v); }},
  });
  return table;
}

}  // namespace SkinUI
