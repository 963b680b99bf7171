#include "skinui/language_texts.h"

#include "skinui/attribute_values.h"
#include "skinui/controls/control.h"
#include "skinui/multi_language.h"

namespace SkinUI {

void ApplyLanguageTexts(CControlUI* root) {
  if (!root) return;
  root->ForEach([](CControlUI* control, int) {
    const std::wstring* id = control->GetCustomAttribute(L"textid");
    if (!id || id->empty()) return;
    const std::wstring* text = FindMultiLanguageText(ParseInt(*id));
    if (text && control->GetText() != *text) control->SetText(*text);
  });
}

}  // namespace SkinUI
