/*
 * Implements the button's behaviour on top of the label: a press inside captures and pushes it,
 * pointer moves while captured set or clear the pushed bit by whether the pointer is inside, and a
 * release inside calls Activate, which sends "click" through the host. Space or Return activates
 * it directly. The hot, pushed and captured bits in buttonState_ are read by CurrentStateImage and
 * CurrentTextColor to choose what to paint, so each change to them is followed by Invalidate.
 * Attributes map through a static table chained to the label's table, and each setter parses the
 * value and repaints.
 */
#include "skinui/controls/button.h"

#include <algorithm>

#include "platform/text_engine.h"
#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

// Answers "Button" with this object; any other name is passed to the label's GetInterface.
void* CButtonUI::GetInterface(const std::wstring& name) {
  if (name == L"Button") return this;
  return CLabelUI::GetInterface(name);
}

// Returns false without notifying when the base check fails, which happens when the control is
// hidden or disabled; without a host nothing is sent, but the result is still true.
bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (host_) host_->SendNotify(this, L"click");
  return true;
}

void CButtonUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Clearing all state bits drops hot, pushed and captured, so a button disabled mid-press is not
  // drawn pushed and ignores the later button-up.
  if (!IsEnabled()) buttonState_ = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // With mouse input off, mouse events go to the parent, so clicks pass through the button; a
  // button without a parent handles them as a label.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (parent_) parent_->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);  // sets the flag and repaints
      return;
    case UIEVENT_KEYDOWN:
      // Activates only when both keyboard input and the control are enabled; other keys fall
      // through to the label below the switch.
      if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == kVirtualKeySpace || event.chKey == kVirtualKeyReturn)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A double click counts as another press; a press outside the rectangle or while disabled is
      // ignored, and the event is consumed either way.
      if (rect_.Contains(event.ptMouse) && IsEnabled()) {
        buttonState_ |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // Only a captured button tracks the pointer: leaving the rectangle shows it unpushed and
      // coming back shows it pushed, and the capture is kept throughout.
      if ((buttonState_ & UISTATE_CAPTURED) != 0) {
        if (rect_.Contains(event.ptMouse)) buttonState_ |= UISTATE_PUSHED;
        else buttonState_ &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((buttonState_ & UISTATE_CAPTURED) != 0) {
        // The decision is made before the bits are cleared, so the unpushed state is repainted
        // first and Activate runs last; a release outside the rectangle cancels the click.
        const bool activate = rect_.Contains(event.ptMouse) && IsEnabled();
        buttonState_ &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (activate) Activate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      // The base passes an unused context menu to the parent, but the button always consumes it,
      // and a disabled button sends nothing.
      if (IsContextMenuUsed() && IsEnabled() && host_) host_->SendNotify(this, L"menu", event.wParam, event.lParam);
      return;
    case UIEVENT_MOUSEENTER:
      // Hot tracking and the enter and leave notifications happen only while enabled.
      if (IsEnabled()) {
        buttonState_ |= UISTATE_HOT;
        Invalidate();
        if (host_) host_->SendNotify(this, L"mouseenter", event.wParam, event.lParam);
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        buttonState_ &= ~UISTATE_HOT;
        Invalidate();
        if (host_) host_->SendNotify(this, L"mouseleave", event.wParam, event.lParam);
      }
      return;
    case UIEVENT_SETCURSOR:
      // The hand cursor is set even when the button is disabled.
      if (host_) host_->SetCursorShape(CursorShape::kHand);
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

SkinSize CButtonUI::EstimateSize(SkinSize /*available*/) {
  // A fixed height is returned as is, together with the fixed width, which may be 0. Otherwise the
  // height is the font's line height plus 8, so a font 16 high gives 24.
  if (GetFixedHeight() > 0) return SkinSize{GetFixedWidth(), GetFixedHeight()};
  // Without a host, a built-in fallback font spec of size 12 is used instead of the skin's font.
  const Platform::FontSpec font = host_ ? host_->GetFontSpec(GetFont()) : Platform::FontSpec{L"微软雅黑", 12};
  return SkinSize{GetFixedWidth(), Platform::GetFontMetrics(font).height + 8};
}

// States are checked in the order disabled, pushed, hot, focused, and the first state that matches
// decides. An empty image for that state falls back to the normal image, not to the next state, so
// a pushed button with no pushed image shows the normal image even when a hot image is set.
const ImageDrawSpec& CButtonUI::CurrentStateImage() const {
  auto orNormal = [this](const ImageDrawSpec& image) -> const ImageDrawSpec& {
    return image.IsEmpty() ? normalImage_ : image;
  };
  if (!IsEnabled()) return orNormal(disabledImage_);
  if ((buttonState_ & UISTATE_PUSHED) != 0) return orNormal(pushedImage_);
  if ((buttonState_ & UISTATE_HOT) != 0) return orNormal(hotImage_);
  if (IsFocused()) return orNormal(focusedImage_);
  return normalImage_;
}

// A state colour of 0 means unset, so a pushed button without a pushed colour falls through to
// hot, then focused, then the label's colour. Colours fall through differently from the images.
uint32_t CButtonUI::CurrentTextColor() const {
  if (IsEnabled()) {
    if ((buttonState_ & UISTATE_PUSHED) != 0 && pushedTextColor_ != 0) return pushedTextColor_;
    if ((buttonState_ & UISTATE_HOT) != 0 && hotTextColor_ != 0) return hotTextColor_;
    if (IsFocused() && focusedTextColor_ != 0) return focusedTextColor_;
    return GetTextColor();
  }
  return GetDisabledTextColor();
}

const ControlAttributes& CButtonUI::AttributeTable() {
  // Every attribute of the button's own repaints it.
  static const ControlAttributeTable<CButtonUI> table(&CLabelUI::AttributeTable(), {
      {L"normalimage", [](auto& c, auto& v) { c.SetStateImage(c.normalImage_, v); }},
      {L"hotimage", [](auto& c, auto& v) { c.SetStateImage(c.hotImage_, v); }},
      {L"pushedimage", [](auto& c, auto& v) { c.SetStateImage(c.pushedImage_, v); }},
      {L"focusedimage", [](auto& c, auto& v) { c.SetStateImage(c.focusedImage_, v); }},
      {L"disabledimage", [](auto& c, auto& v) { c.SetStateImage(c.disabledImage_, v); }},
      {L"foreimage",
       [](auto& c, auto& v) {
         c.SetForeImage(v);
         c.Invalidate();
       }},
      {L"hotforeimage", [](auto& c, auto& v) { c.SetStateImage(c.hotForeImage_, v); }},
      {L"fivestatusimage", [](auto& c, auto& v) { c.SetStateImage(c.fiveStatusImage_, v); }},
      {L"fadedelta",
       [](auto& c, auto& v) {
         // Out-of-range values are clamped: 300 becomes 255 and -5 becomes 0.
         c.fadeDelta_ = std::clamp(ParseInt(v), 0, 255);
         c.Invalidate();
       }},
      {L"hotbkcolor", [](auto& c, auto& v) { c.SetStateColor(c.hotBkColor_, v); }},
      {L"pushedbkcolor", [](auto& c, auto& v) { c.SetStateColor(c.pushedBkColor_, v); }},
      {L"disabledbkcolor", [](auto& c, auto& v) { c.SetStateColor(c.disabledBkColor_, v); }},
      {L"hottextcolor", [](auto& c, auto& v) { c.SetStateColor(c.hotTextColor_, v); }},
      {L"pushedtextcolor", [](auto& c, auto& v) { c.SetStateColor(c.pushedTextColor_, v); }},
      {L"focusedtextcolor", [](auto& c, auto& v) { c.SetStateColor(c.focusedTextColor_, v); }},
  });
  return table;
}

// Shared by the state-image attributes: stores the parsed value into the field passed by
// reference, then repaints.
void CButtonUI::SetStateImage(ImageDrawSpec& image, const std::wstring& value) {
  image = ParseImageString(value);
  Invalidate();
}

// A parsed 0 leaves the state colour unset as far as CurrentTextColor is concerned.
void CButtonUI::SetStateColor(uint32_t& color, const std::wstring& value) {
  color = ParseColor(value);
  Invalidate();
}

}  // namespace SkinUI
