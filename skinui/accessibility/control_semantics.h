// What a skin control means to assistive technology: whether it is shown
// to it at all, its role, its own name, its states and its default action.
// Layouts and spacers are not shown (their children are); neither are
// pictures without a name, nor animations.
// The skin can say more than the class does: "tooltip" names an image-only
// control (or describes a named one), and accrole="link" presents a
// control that looks like a link as one, accrole="listitem" a row of an
// open list as its item.
#pragma once
#include <cstdint>
#include <string>

#include "platform/accessibility.h"

namespace SkinUI {

class CControlUI;

struct ControlSemantics {
  bool exposed = false;
  Platform::AccessibleRole role = Platform::AccessibleRole::kStaticText;
  Platform::AccessibleAction action = Platform::AccessibleAction::kNone;
  // A field (edit, list) has no text of its own that names it; the tree
  // gives it the text of the label before it.
  bool namedByLabel = false;
};

ControlSemantics SemanticsOf(CControlUI* control);
// The control's own name: its text, else its tooltip.
std::wstring OwnAccessibleName(CControlUI* control);
// The name a client reads: the own name, or for a field without one the
// label before it ("Install to:" names the field "Install to").
std::wstring AccessibleNameOf(CControlUI* control);
// The tooltip when the name came from the text (else empty).
std::wstring AccessibleDescription(CControlUI* control);
// States of a shown control (focus, check, enabled, visible, default).
uint32_t AccessibleStatesOf(CControlUI* control, const ControlSemantics& semantics);
// True for a control Tab stops at (and the focus may be given to).
bool IsKeyboardFocusable(CControlUI* control);

}  // namespace SkinUI
