// The list of a CComboUI while it is open: a borderless window under the
// combo (above it when the screen ends first), one row per item, the
// selected row marked. A click on a row or Enter chooses the row under the
// mouse or the keyboard (Up, Down, Home, End move it); Escape, or the
// window losing activation, closes it without a choice. Modal for the
// combo's window; returns when the list has closed, after the choice has
// been selected in the combo (which announces "itemselect").
#pragma once
#include <string>

#include "platform/window_system.h"

namespace SkinUI {

class CComboUI;

void ShowComboPopup(CComboUI& combo, Platform::WindowHandle owner);

}  // namespace SkinUI
