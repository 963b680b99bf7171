// The paint hooks of buttons, options and check boxes, progress bars and
// the sequence button: state images and colours, the selected look, the
// value bar and the pushed text offset.
#include "skinui/controls/button.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/paint/painter.h"

namespace SkinUI {

// The stored disabled and focused bits are discarded and rebuilt from the control's live state, so
// a stale stored bit can never decide the look.
unsigned CButtonUI::PaintState() const {
  unsigned state = buttonState_ & ~(UISTATE_DISABLED | UISTATE_FOCUSED);
  if (!IsEnabled()) state |= UISTATE_DISABLED;
  if (IsFocused()) state |= UISTATE_FOCUSED;
  return state;
}

// Precedence is disabled, then pushed, then hot, then focused, then normal. Each state image falls
// back to the normal image when it draws nothing.
void CButtonUI::PaintButtonStatus(CPainter& painter, unsigned state) {
  bool stateForeDrawn = false;
  if ((state & UISTATE_DISABLED) != 0) {
    painter.FillColor(rect_, disabledBkColor_);
    if (!painter.DrawImage(rect_, disabledImage_)) painter.DrawImage(rect_, normalImage_);
  } else if ((state & UISTATE_PUSHED) != 0) {
    painter.FillColor(rect_, pushedBkColor_);
    if (!painter.DrawImage(rect_, pushedImage_)) painter.DrawImage(rect_, normalImage_);
    // A state fore image that draws replaces the general fore image painted at the end.
    stateForeDrawn = painter.DrawImage(rect_, pushedForeImage_);
  } else if ((state & UISTATE_HOT) != 0) {
    painter.FillColor(rect_, hotBkColor_);
    if (!painter.DrawImage(rect_, hotImage_)) painter.DrawImage(rect_, normalImage_);
    stateForeDrawn = painter.DrawImage(rect_, hotForeImage_);
  } else if ((state & UISTATE_FOCUSED) != 0) {
    if (!painter.DrawImage(rect_, focusedImage_)) painter.DrawImage(rect_, normalImage_);
  } else {
    painter.DrawImage(rect_, normalImage_);
  }
  if (!stateForeDrawn) painter.DrawImage(rect_, GetForeImage());
}

uint32_t CButtonUI::StateTextColor(unsigned state) const {
  // 0 means "no state colour": DrawLabelText then picks the normal or the disabled colour itself.
  // Disabled always yields 0, so the disabled colour is used.
  if ((state & UISTATE_DISABLED) != 0) return 0;
  if ((state & UISTATE_PUSHED) != 0 && pushedTextColor_ != 0) return pushedTextColor_;
  if ((state & UISTATE_HOT) != 0 && hotTextColor_ != 0) return hotTextColor_;
  if ((state & UISTATE_FOCUSED) != 0 && focusedTextColor_ != 0) return focusedTextColor_;
  return 0;
}

// PaintState is computed per paint, so the look always follows the current enabled and focus
// state.
void CButtonUI::PaintStatusImage(CPainter& painter) { PaintButtonStatus(painter, PaintState()); }

void CButtonUI::PaintText(CPainter& painter) {
  DrawLabelText(painter,
                SkinRect{rect_.left + textPadding_.left, rect_.top + textPadding_.top, rect_.right - textPadding_.right,
                         rect_.bottom - textPadding_.bottom},
                StateTextColor(PaintState()));
}

// Options never show the pushed look.
void COptionUI::PaintStatusImage(CPainter& painter) {
  // The first of these drawn wins and ends the chain: selected-hot image (only while hot), then
  // selected image, then selected background colour. If none applies, the option paints as
  // unselected.
  const unsigned state = PaintState() & ~UISTATE_PUSHED;
  if (!selected_) {
    PaintButtonStatus(painter, state);
    return;
  }
  if ((state & UISTATE_HOT) != 0 && painter.DrawImage(rect_, selectedHotImage_)) {
  } else if (painter.DrawImage(rect_, selectedImage_)) {
  } else if (selectedBkColor_ != 0) {
    painter.FillColor(rect_, selectedBkColor_);
  } else {
    PaintButtonStatus(painter, state);
    return;
  }
  // Reached only when a selected look was drawn.
  if (!painter.DrawImage(rect_, selectedForeImage_)) painter.DrawImage(rect_, GetForeImage());
}

void COptionUI::PaintText(CPainter& painter) {
  const unsigned state = PaintState() & ~UISTATE_PUSHED;
  // The selected text colour is used only when the option is enabled. A disabled selected option
  // gets 0 and so the disabled colour.
  const uint32_t color =
      selected_ && selectedTextColor_ != 0 && (state & UISTATE_DISABLED) == 0 ? selectedTextColor_ : StateTextColor(state);
  DrawLabelText(painter,
                SkinRect{rect_.left + textPadding_.left, rect_.top + textPadding_.top, rect_.right - textPadding_.right,
                         rect_.bottom - textPadding_.bottom},
                color);
}

// Only the fore image is drawn, into ForegroundRect, so the bar covers just the part that rect
// gives.
void CProgressUI::PaintStatusImage(CPainter& painter) { painter.DrawImage(ForegroundRect(), GetForeImage()); }

void CSequenceButtonUI::PaintText(CPainter& painter) {
  const bool pushed = (PaintState() & UISTATE_PUSHED) != 0;
  // With no pushed state or a zero offset the text paints like a plain button's.
  if (!pushed || GetPushedTextOffset().IsZero()) {
    CButtonUI::PaintText(painter);
    return;
  }
  // A 0 colour makes DrawLabelText use the disabled colour.
  DrawLabelText(painter, TextRect(), IsEnabled() ? GetPushedTextColor() : 0);
}

}  // namespace SkinUI
