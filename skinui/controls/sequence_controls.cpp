/*
 * Drives the frame animation of the sequence label and button through their window host's timer.
 * Each tick asks the frame sequence for its next step, which either shows a frame as the
 * background image, stops the timer or does nothing. The button also keeps title and subtitle
 * texts and a text rectangle that depends on its pushed state. The callback maps element names to
 * new controls without regard to case.
 */
#include "skinui/controls/sequence_controls.h"

#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

void StartSequenceTimer(CControlUI& control, const FrameSequence& sequence) {
  // A negative interval is passed as 0. A control with no manager yet starts no timer.
  const unsigned interval = sequence.intervalMs > 0 ? static_cast<unsigned>(sequence.intervalMs) : 0u;
  if (control.GetManager()) control.GetManager()->SetTimer(&control, kSequenceTimerId, interval);
}

void StopSequenceTimer(CControlUI& control) {
  if (control.GetManager()) control.GetManager()->KillTimer(&control, kSequenceTimerId);
}

void StepSequenceFrame(CControlUI& control, FrameSequence& sequence) {
  std::wstring frame;
  switch (sequence.Advance(frame)) {
    case FrameSequence::Step::kShow:
      control.SetBkImage(frame);
      control.Invalidate();
      break;
    // Stopping leaves the last frame shown as the background image.
    case FrameSequence::Step::kStop:
      StopSequenceTimer(control);
      break;
    case FrameSequence::Step::kNothing:
      break;
  }
}

void* CSequenceLabelUI::GetInterface(const std::wstring& name) {
  if (name == L"SequenceLabel") return this;
  return CLabelUI::GetInterface(name);
}

CSequenceButtonUI::CSequenceButtonUI() {
  // The button starts with a 60 ms interval and back-and-forth playing; markup attributes applied
  // after construction can change both.
  sequence_.intervalMs = 60;
  sequence_.backAndForth = true;
}

void* CSequenceButtonUI::GetInterface(const std::wstring& name) {
  if (name == L"SequenceButton") return this;
  return CButtonUI::GetInterface(name);
}

void CSequenceButtonUI::SetTitleText(const std::wstring& text) {
  titleText_ = text;
  Invalidate();
}

void CSequenceButtonUI::SetSubtitleText(const std::wstring& text) {
  subtitleText_ = text;
  Invalidate();
}

SkinRect CSequenceButtonUI::TextRect() const {
  const bool pushed = (buttonState_ & UISTATE_PUSHED) != 0;
  // The pushed offsets replace the padding instead of adding to it. With a left padding of 4 and a
  // pushed left offset of 6, the pushed text starts 6 pixels in.
  if (!pushed || pushedTextOffset_.IsZero()) {
    return SkinRect{rect_.left + textPadding_.left, rect_.top + textPadding_.top, rect_.right - textPadding_.right,
                    rect_.bottom - textPadding_.bottom};
  }
  return SkinRect{rect_.left + pushedTextOffset_.left, rect_.top + pushedTextOffset_.top,
                  rect_.right - pushedTextOffset_.right, rect_.bottom - pushedTextOffset_.bottom};
}

std::unique_ptr<CControlUI> CSequenceControlsCallback::CreateCustomControl(const std::wstring& name) {
  if (EqualsNoCase(name, L"SequenceButton")) return std::make_unique<CSequenceButtonUI>();
  if (EqualsNoCase(name, L"SequenceLabel")) return std::make_unique<CSequenceLabelUI>();
  // Any other name gives null.
  return nullptr;
}

}  // namespace SkinUI
