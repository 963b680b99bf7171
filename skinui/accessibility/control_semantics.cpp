#include "skinui/accessibility/control_semantics.h"

#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/controls/option.h"

namespace SkinUI {

using Platform::AccessibleAction;
using Platform::AccessibleRole;

namespace {

bool IsAttributeTrue(CControlUI* control, const wchar_t* name) {
  const std::wstring* value = control->GetCustomAttribute(name);
  return value && *value == L"true";
}

bool IsGroupedOption(CControlUI* control) {
  auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
  return option && !option->GetGroup().empty() && !control->GetInterface(L"CheckBox");
}

}  // namespace

ControlSemantics SemanticsOf(CControlUI* control) {
  ControlSemantics s;
  const std::wstring* role = control->GetCustomAttribute(L"accrole");
  const bool hasName = !OwnAccessibleName(control).empty();
  if (control->GetInterface(L"Combo")) {
    s = {true, AccessibleRole::kList, AccessibleAction::kNone, true};
  } else if (control->GetInterface(L"Option")) {
    const bool grouped = IsGroupedOption(control);
    s = {true, grouped ? AccessibleRole::kRadioButton : AccessibleRole::kCheckBox,
         grouped ? AccessibleAction::kSelect : AccessibleAction::kToggle, false};
  } else if (control->GetInterface(L"Button")) {
    s = {true, AccessibleRole::kPushButton, AccessibleAction::kPress, false};
  } else if (control->GetInterface(L"Edit")) {
    s = {true, AccessibleRole::kEditableText, AccessibleAction::kNone, true};
  } else if (control->GetInterface(L"Progress")) {
    s = {true, AccessibleRole::kProgressBar, AccessibleAction::kNone, false};
  } else if (control->GetInterface(L"SequenceLabel")) {
    s.exposed = hasName && !control->GetToolTip().empty();  // an animation only when the skin names it
    s.role = AccessibleRole::kGraphic;
  } else if (control->GetInterface(L"Label")) {
    s.exposed = hasName;
    s.role = control->GetText().empty() ? AccessibleRole::kGraphic : AccessibleRole::kStaticText;
  }
  if (s.exposed && role && *role == L"link") {
    s.role = AccessibleRole::kLink;
    s.action = AccessibleAction::kPress;
  }
  return s;
}

std::wstring OwnAccessibleName(CControlUI* control) {
  if (control->GetInterface(L"Edit") || control->GetInterface(L"Combo")) return control->GetToolTip();
  std::wstring text = control->GetText();
  return text.empty() ? control->GetToolTip() : text;
}

std::wstring AccessibleDescription(CControlUI* control) {
  if (control->GetInterface(L"Edit") || control->GetInterface(L"Combo") || control->GetText().empty()) return L"";
  return control->GetToolTip() == control->GetText() ? L"" : control->GetToolTip();
}

uint32_t AccessibleStatesOf(CControlUI* control, const ControlSemantics& semantics) {
  uint32_t states = 0;
  if (!control->IsVisible()) states |= Platform::kAccessibleInvisible;
  if (!control->IsEnabled()) states |= Platform::kAccessibleDisabled;
  if (control->IsKeyboardEnabled() && (control->GetInterface(L"Button") || control->GetInterface(L"Edit")))
    states |= Platform::kAccessibleFocusable;
  if (control->IsFocused()) states |= Platform::kAccessibleFocused;
  if (IsAttributeTrue(control, L"default")) states |= Platform::kAccessibleDefault;
  if (semantics.role == AccessibleRole::kCheckBox || semantics.role == AccessibleRole::kRadioButton) {
    states |= Platform::kAccessibleCheckable;
    if (static_cast<COptionUI*>(control->GetInterface(L"Option"))->IsSelected()) states |= Platform::kAccessibleChecked;
  }
  if (auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit")); edit && edit->IsReadOnly())
    states |= Platform::kAccessibleReadOnly;
  return states;
}

bool IsKeyboardFocusable(CControlUI* control) {
  if (!control->IsVisible() || !control->IsEnabled() || !control->IsKeyboardEnabled()) return false;
  if (!control->GetInterface(L"Button") && !control->GetInterface(L"Edit")) return false;
  const SkinRect& rect = control->GetPos();
  return rect.right > rect.left && rect.bottom > rect.top;
}

}  // namespace SkinUI
