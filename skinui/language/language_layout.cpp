/*
 * Sizes labels to their text after a language change, each to its left text padding plus the
 * text's width in its font at the host's text scale. ApplyLanguage orders its steps so that widths
 * are measured on the new texts before the layout request.
 */
#include "skinui/language/language_layout.h"

#include "platform/text_engine.h"
#include "skinui/controls/label.h"
#include "skinui/language/language_table.h"
#include "skinui/language_texts.h"
#include "skinui/text_measure.h"
#include "skinui/window_host.h"

namespace Utils {

namespace {

void FitToText(SkinUI::CWindowHostUI& host, SkinUI::CLabelUI& label) {
  const int width = SkinUI::ScaledTextWidth(host.GetFontSpec(label.GetFont()), label.GetText(), host.TextScale());
  label.SetFixedWidth(label.GetTextPadding().left + width);
}

}  // namespace

void FitLabelsToText(SkinUI::CWindowHostUI& host) {
  for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
    if (auto* label = dynamic_cast<SkinUI::CLabelUI*>(host.FindControl(name))) FitToText(host, *label);
  }
  if (!host.GetRoot()) return;
  host.GetRoot()->ForEach([&host](SkinUI::CControlUI* control, int) {
    // Only the exact value "true" marks a control, and only labels can be fitted.
    const std::wstring* fit = control->GetCustomAttribute(L"fittext");
    auto* label = dynamic_cast<SkinUI::CLabelUI*>(control);
    if (fit && *fit == L"true" && label) FitToText(host, *label);
  });
}

int ApplyLanguage(SkinUI::CWindowHostUI& host, int index) {
  const int used = LoadLanguageTable(index, std::wstring());
  SkinUI::ApplyLanguageTexts(host.GetRoot());
  FitLabelsToText(host);
  host.NeedUpdate();
  return used;
}

}  // namespace Utils
