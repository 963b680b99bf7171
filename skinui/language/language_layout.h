// Switching a built window to another language: the language's texts into
// the string table, every control that names a text showing it, and the
// labels that sit beside other controls sized to their new text.
#pragma once

namespace SkinUI {
class CWindowHostUI;
}

namespace Utils {

// The labels whose width follows their text: "lbLanguage", "lbInstallPath",
// "backBtn" and every control marked fittext="true" (check boxes whose
// text sits beside the box) each get the left text padding plus the
// text's width.
void FitLabelsToText(SkinUI::CWindowHostUI& host);
// Loads locale `index` (LoadLanguageTable), re-applies the texts of the
// whole window, fits the labels and asks for a new layout. Returns the
// index in use.
int ApplyLanguage(SkinUI::CWindowHostUI& host, int index);

}  // namespace Utils
