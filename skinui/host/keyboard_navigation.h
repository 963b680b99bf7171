// Moving the focus with the keyboard. Tab stops are the visible, enabled,
// keyboard-enabled buttons (check boxes, options and lists included) and
// edits, in visual order; of an option group only one member is a stop —
// the selected one, else the first — and the arrow keys move within it.
#pragma once
#include <vector>

namespace SkinUI {

class CControlUI;
class CWindowHostUI;

std::vector<CControlUI*> TabStops(CWindowHostUI& host);
// Tab / Shift+Tab: the next (previous) stop after the focused control,
// wrapping around; from no focus, the first (last). False when there is none.
bool MoveFocusToNextStop(CWindowHostUI& host, bool forward);
// An arrow key on a grouped option: focuses and selects the next
// (previous) member in visual order, wrapping around. False when the focus
// is not on a grouped option.
bool MoveWithinOptionGroup(CWindowHostUI& host, bool forward);

}  // namespace SkinUI
