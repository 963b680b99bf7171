/*
 * Decides how each skin control appears to assistive technology: whether it is exposed, its role,
 * default action, name, description and state bits. SemanticsOf tests control classes in a fixed
 * order and then lets the "accrole" custom attribute recast an exposed control as a link or a list
 * item. Names come from the text, else the tooltip; fields marked namedByLabel fall back to the
 * nearest exposed static text before them among the parent's items, which AccessibleNameOf finds
 * by calling SemanticsOf on each sibling.
 */
#include "skinui/accessibility/control_semantics.h"

#include "skinui/controls/combo.h"
#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/layouts/container.h"

namespace SkinUI {

using Platform::AccessibleAction;
using Platform::AccessibleRole;

namespace {

bool IsAttributeTrue(CControlUI* control, const wchar_t* name) {
  const std::wstring* value = control->GetCustomAttribute(name);
  return value && *value == L"true";
}

// A control of the checkbox class stays a checkbox even when it has a group.
bool IsGroupedOption(CControlUI* control) {
  auto* option = dynamic_cast<COptionUI*>(control);
  return option && !option->GetGroup().empty() && !dynamic_cast<CCheckBoxUI*>(control);
}

}  // namespace

ControlSemantics SemanticsOf(CControlUI* control) {
  ControlSemantics s;
  const std::wstring* role = control->GetCustomAttribute(L"accrole");
  const bool hasName = !OwnAccessibleName(control).empty();
  // The first matching cast wins, so a class derived from several of these takes the earliest
  // branch.
  if (dynamic_cast<CComboUI*>(control)) {
    s = {true, AccessibleRole::kList, AccessibleAction::kNone, true};
  } else if (dynamic_cast<COptionUI*>(control)) {
    const bool grouped = IsGroupedOption(control);
    s = {true, grouped ? AccessibleRole::kRadioButton : AccessibleRole::kCheckBox,
         grouped ? AccessibleAction::kSelect : AccessibleAction::kToggle, false};
  } else if (dynamic_cast<CButtonUI*>(control)) {
    s = {true, AccessibleRole::kPushButton, AccessibleAction::kPress, false};
  } else if (dynamic_cast<CEditUI*>(control)) {
    s = {true, AccessibleRole::kEditableText, AccessibleAction::kNone, true};
  } else if (dynamic_cast<CProgressUI*>(control)) {
    s = {true, AccessibleRole::kProgressBar, AccessibleAction::kNone, false};
  } else if (dynamic_cast<CSequenceLabelUI*>(control)) {
    // An animation is exposed only with both a name and a non-empty tooltip.
    s.exposed = hasName && !control->GetToolTip().empty();  // an animation only when the skin names it
    s.role = AccessibleRole::kGraphic;
  } else if (dynamic_cast<CLabelUI*>(control)) {
    s.exposed = hasName;
    // A label without text, such as one named only by its tooltip, is presented as a graphic.
    s.role = control->GetText().empty() ? AccessibleRole::kGraphic : AccessibleRole::kStaticText;
  }
  // accrole is compared case-sensitively and only with exactly "link" or "listitem"; other values,
  // or an unexposed control, change nothing.
  if (s.exposed && role && *role == L"link") {
    s.role = AccessibleRole::kLink;
    s.action = AccessibleAction::kPress;
  } else if (s.exposed && role && *role == L"listitem") {
    s.role = AccessibleRole::kListItem;
    s.action = AccessibleAction::kSelect;
  }
  return s;
}

std::wstring OwnAccessibleName(CControlUI* control) {
  // The text of an edit or list is its content, so only the tooltip can name it.
  if (dynamic_cast<CEditUI*>(control) || dynamic_cast<CComboUI*>(control)) return control->GetToolTip();
  std::wstring text = control->GetText();
  return text.empty() ? control->GetToolTip() : text;
}

std::wstring AccessibleNameOf(CControlUI* control) {
  std::wstring name = OwnAccessibleName(control);
  if (!name.empty() || !SemanticsOf(control).namedByLabel) return name;
  // The text of the label just before it among its parent's items (spacers
  // skipped): what a sighted user reads as the field's name.
  auto* container = dynamic_cast<IContainerUI*>(control->GetParent());
  if (!container) return name;
  // Walks backwards from the item just before the control, skipping unexposed ones; the first
  // exposed item decides, and anything but static text leaves the name empty. For items [label
  // "Install to:", spacer, edit] the edit is named "Install to".
  for (int index = container->GetItemIndex(control) - 1; index >= 0; --index) {
    CControlUI* sibling = container->GetItemAt(index);
    const ControlSemantics semantics = SemanticsOf(sibling);
    if (!semantics.exposed) continue;
    if (semantics.role != AccessibleRole::kStaticText) return name;
    name = sibling->GetText();
    // "Install to:" names the field "Install to".
    while (!name.empty() && (name.back() == L':' || name.back() == L'\uFF1A' || name.back() == L' ')) name.pop_back();
    return name;
  }
  return name;
}

std::wstring AccessibleDescription(CControlUI* control) {
  // Fields and text-less controls already use the tooltip as their name, so they get no
  // description.
  if (dynamic_cast<CEditUI*>(control) || dynamic_cast<CComboUI*>(control) || control->GetText().empty()) return L"";
  return control->GetToolTip() == control->GetText() ? L"" : control->GetToolTip();
}

uint32_t AccessibleStatesOf(CControlUI* control, const ControlSemantics& semantics) {
  uint32_t states = 0;
  if (!control->IsVisible()) states |= Platform::kAccessibleInvisible;
  if (!control->IsEnabled()) states |= Platform::kAccessibleDisabled;
  // Only buttons and edits ever report focusable.
  if (control->IsKeyboardEnabled() && (dynamic_cast<CButtonUI*>(control) || dynamic_cast<CEditUI*>(control)))
    states |= Platform::kAccessibleFocusable;
  if (control->IsFocused()) states |= Platform::kAccessibleFocused;
  if (IsAttributeTrue(control, L"default")) states |= Platform::kAccessibleDefault;
  if (semantics.role == AccessibleRole::kCheckBox || semantics.role == AccessibleRole::kRadioButton) {
    states |= Platform::kAccessibleCheckable;
    // Checkbox and radio roles come only from the option branch of SemanticsOf, since accrole sets
    // neither, so this cast finds an option.
    if (dynamic_cast<COptionUI*>(control)->IsSelected()) states |= Platform::kAccessibleChecked;
  }
  if (auto* edit = dynamic_cast<CEditUI*>(control); edit && edit->IsReadOnly())
    states |= Platform::kAccessibleReadOnly;
  return states;
}

bool IsKeyboardFocusable(CControlUI* control) {
  if (!control->IsVisible() || !control->IsEnabled() || !control->IsKeyboardEnabled()) return false;
  if (!dynamic_cast<CButtonUI*>(control) && !dynamic_cast<CEditUI*>(control)) return false;
  const SkinRect& rect = control->GetPos();
  // A zero-size or inverted rect is not focusable, even when visible and enabled.
  return rect.right > rect.left && rect.bottom > rect.top;
}

}  // namespace SkinUI
