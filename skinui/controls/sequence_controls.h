// CSequenceLabelUI and CSequenceButtonUI: a label and a button whose
// background image steps through numbered frames on timer 2100 of their
// window host, and the builder callback that creates them for the element
// names "SequenceLabel" and "SequenceButton".
#pragma once
#include "skinui/controls/button.h"
#include "skinui/controls/frame_sequence.h"
#include "skinui/controls/label.h"
#include "skinui/skin_builder.h"

namespace SkinUI {

// One timer tick: the next frame becomes `control`'s background image.
void StepSequenceFrame(CControlUI& control, FrameSequence& sequence);
void StartSequenceTimer(CControlUI& control, const FrameSequence& sequence);
void StopSequenceTimer(CControlUI& control);

// The frame animation both sequence controls add to their base control.
template <typename Base>
class CSequenceAnimatedUI : public Base {
 public:
  ~CSequenceAnimatedUI() override { StopAnimation(); }

  void SetSequencePattern(const std::wstring& pattern) { sequence_.pattern = pattern; }
  const std::wstring& GetSequencePattern() const { return sequence_.pattern; }
  void SetSequenceCount(int count) { sequence_.count = count; }
  int GetSequenceCount() const { return sequence_.count; }
  void SetSequenceSpan(int intervalMs) { sequence_.intervalMs = intervalMs; }
  int GetSequenceSpan() const { return sequence_.intervalMs; }
  const FrameSequence& Sequence() const { return sequence_; }

  void StartAnimation() {  // from frame 0
    sequence_.index = 0;
    sequence_.forward = true;
    StartSequenceTimer(*this, sequence_);
  }
  void StopAnimation() { StopSequenceTimer(*this); }  // the frame shown stays

  void DoInit() override {
    if (sequence_.autoStart) StartSequenceTimer(*this, sequence_);
  }
  void DoEvent(TEventUI& event) override {
    Base::DoEvent(event);
    if (event.Type == UIEVENT_TIMER && event.wParam == kSequenceTimerId) StepSequenceFrame(*this, sequence_);
  }
  // The sequence attributes over those of the base control. The flags are
  // false only for exactly "false" (unlike the framework's booleans).
  static const ControlAttributes& AttributeTable() {
    static const ControlAttributeTable<CSequenceAnimatedUI> table(&Base::AttributeTable(), {
        {L"sequencebkimage", [](auto& c, auto& v) { c.sequence_.pattern = v; }},
        {L"sequencecount", [](auto& c, auto& v) { c.sequence_.count = ParseInt(v); }},
        {L"sequencespan", [](auto& c, auto& v) { c.sequence_.intervalMs = ParseInt(v); }},
        {L"sequenceloop", [](auto& c, auto& v) { c.sequence_.loop = v != L"false"; }},
        {L"autostart", [](auto& c, auto& v) { c.sequence_.autoStart = v != L"false"; }},
        {L"sequenceround", [](auto& c, auto& v) { c.sequence_.backAndForth = v != L"false"; }},
    });
    return table;
  }
  const ControlAttributes& GetAttributeTable() const override { return AttributeTable(); }

 protected:
  FrameSequence sequence_;
};

class CSequenceLabelUI : public CSequenceAnimatedUI<CLabelUI> {
 public:
  std::wstring GetClass() const override { return L"SequenceLabel"; }
  void* GetInterface(const std::wstring& name) override;
};

class CSequenceButtonUI : public CSequenceAnimatedUI<CButtonUI> {
 public:
  CSequenceButtonUI();
  std::wstring GetClass() const override { return L"SequenceButton"; }
  void* GetInterface(const std::wstring& name) override;

  // Two free texts kept for the painter, and the inward offsets of the text
  // while the button is pushed (all zero: normal text painting).
  void SetTitleText(const std::wstring& text);
  const std::wstring& GetTitleText() const { return titleText_; }
  void SetSubtitleText(const std::wstring& text);
  const std::wstring& GetSubtitleText() const { return subtitleText_; }
  void SetPushedTextOffset(const SkinRect& offset) { pushedTextOffset_ = offset; }
  const SkinRect& GetPushedTextOffset() const { return pushedTextOffset_; }
  // Where the text goes in the current state.
  SkinRect TextRect() const;
  void PaintText(CPainter& painter) override;

 private:
  std::wstring titleText_;
  std::wstring subtitleText_;
  SkinRect pushedTextOffset_;
};

// The builder callback of windows that use the sequence controls.
class CSequenceControlsCallback : public ISkinBuilderCallback {
 public:
  std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& name) override;
};

}  // namespace SkinUI
