// The markup of an open CComboUI's list: a window the combo's width, one
// button row per item ("item0", "item1", ...) in the combo's font and text
// colour, the selected row marked, inside a one-unit border.
#pragma once
#include <string>

namespace SkinUI {

class CComboUI;

std::wstring ComboPopupMarkup(const CComboUI& combo);

}  // namespace SkinUI
