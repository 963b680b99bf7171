/*
 * Walks a control subtree and gives each control that names textid or tooltipid the table's text
 * for that id; an id the table lacks leaves the text or tooltip as it was.
 */
#include "skinui/language_texts.h"

#include "skinui/attribute_values.h"
#include "skinui/controls/control.h"
#include "skinui/multi_language.h"

namespace SkinUI {

void ApplyLanguageTexts(CControlUI* root) {
  if (!root) return;
  root->ForEach([](CControlUI* control, int) {
    if (const std::wstring* id = control->GetCustomAttribute(L"textid"); id && !id->empty()) {
      const std::wstring* text = FindMultiLanguageText(ParseInt(*id));
      if (text && control->GetText() != *text) control->SetText(*text);
    }
    if (const std::wstring* id = control->GetCustomAttribute(L"tooltipid"); id && !id->empty()) {
      if (const std::wstring* tooltip = FindMultiLanguageText(ParseInt(*id))) control->SetToolTip(*tooltip);
    }
  });
}

}  // namespace SkinUI
