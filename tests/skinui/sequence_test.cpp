// The animated frame-sequence controls: frame order one way, back and
// forth, without looping, the timer they run on, and safe frame names.
#include <gtest/gtest.h>

#include <memory>

#include "skinui/controls/sequence_controls.h"
#include "skinui/layouts/horizontal_layout.h"
#include "skinui/skin_builder.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

// Stands in for the window side: it reports every timer start as successful, remembers the last id
// and interval, and counts starts and stops.
class TimerSide : public IHostWindowSide {
 public:
  bool StartTimer(unsigned nativeId, unsigned intervalMs) override {
    lastId = nativeId;
    lastInterval = intervalMs;
    ++starts;
    return true;
  }
  void StopTimer(unsigned) override { ++stops; }
  unsigned lastId = 0, lastInterval = 0;
  int starts = 0, stops = 0;
};

class Sequence : public ::testing::Test {
 protected:
  CSequenceLabelUI* Build(const std::wstring& attributes) {
    // The host gets side_, so any timer a label starts lands in TimerSide and its id can be fed
    // back through OnNativeTimer.
    host_.Init(&side_);
    CSequenceControlsCallback callback;
    CSkinBuilder builder;
    std::unique_ptr<CControlUI> root = builder.Create(
        L"<Window><HorizontalLayout><SequenceLabel name=\"s\" " + attributes + L"/></HorizontalLayout></Window>", L"",
        &callback, &host_);
    host_.AttachDialog(std::move(root));
    return static_cast<CSequenceLabelUI*>(host_.FindControl(L"s")->GetInterface(L"SequenceLabel"));
  }
  // Frame numbers shown over `ticks` timer ticks (-1 when the image did not change).
  std::vector<int> Run(CSequenceLabelUI* label, int ticks) {
    std::vector<int> frames;
    for (int i = 0; i < ticks; ++i) {
      const std::wstring before = label->GetBkImage().source;
      host_.OnNativeTimer(side_.lastId);
      const std::wstring after = label->GetBkImage().source;
      // The frame number is the three digits before ".png", so "f002.png" yields 2. A tick that
      // leaves the image source unchanged records -1. Run relies on a timer already having been
      // started, because it ticks side_.lastId.
      frames.push_back(after == before ? -1 : std::stoi(after.substr(after.size() - 7, 3)));
    }
    return frames;
  }

  // Declared before host_, so it outlives the host that Init gave its address to.
  TimerSide side_;
  CWindowHostUI host_;
};

TEST_F(Sequence, SkinLabelLoopsOneWayEveryThirtyMilliseconds) {
  CSequenceLabelUI* label = Build(L"sequencebkimage=\"res\\mainWnd\\installBtnAnimate\\%.3d.png\" sequencecount=\"3\" "
                                  L"sequenceround=\"false\" sequencespan=\"30\" autostart=\"true\"");
  ASSERT_TRUE(label);
  EXPECT_EQ(side_.lastInterval, 30u);  // started when the host attached it
  // The first tick shows frame 0, and after frame 2 the sequence wraps straight back to 0.
  EXPECT_EQ(Run(label, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(label->GetBkImage().name, L"res\\mainWnd\\installBtnAnimate\\000.png");
}

TEST_F(Sequence, BackAndForthForAnythingButFalse) {
  // Attribute names match regardless of case. Any round value other than "false" means back and
  // forth, so frame 2 turns back through 1 to 0.
  CSequenceLabelUI* label = Build(L"sequencebkimage=\"f%03d.png\" sequencecount=\"3\" SequenceRound=\"no\" autostart=\"yes\"");
  EXPECT_EQ(Run(label, 8), (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1}));
}

TEST_F(Sequence, WithoutLoopingStopsOnTheLastFrame) {
  CSequenceLabelUI* label = Build(L"sequencebkimage=\"f%03d.png\" sequencecount=\"3\" sequenceloop=\"false\" "
                                  L"sequenceround=\"false\" autostart=\"true\"");
  EXPECT_EQ(Run(label, 4), (std::vector<int>{0, 1, 2, -1}));
  // The tick after the last frame changes nothing and stops the timer exactly once.
  EXPECT_EQ(side_.stops, 1);
  EXPECT_EQ(label->GetBkImage().name, L"f002.png");
  label->StartAnimation();  // restarts at frame 0
  EXPECT_EQ(Run(label, 1), (std::vector<int>{0}));
}

TEST_F(Sequence, NoAutomaticStartAndEmptyPatternsLeaveTheControlAlone) {
  CSequenceLabelUI* label = Build(L"sequencecount=\"3\"");
  EXPECT_EQ(side_.starts, 0);
  label->StartAnimation();
  EXPECT_EQ(side_.lastInterval, 30u);  // the label's default interval
  // With no pattern, ticks never set an image, even though the timer runs at the default 30.
  EXPECT_EQ(Run(label, 2), (std::vector<int>{-1, -1}));
  EXPECT_TRUE(label->GetBkImage().IsEmpty());
  label->StopAnimation();
  EXPECT_EQ(side_.stops, 1);
}

TEST(SequenceButton, DefaultsAndPushedTextOffset) {
  CSequenceButtonUI button;
  EXPECT_EQ(button.GetSequenceSpan(), 60);
  EXPECT_TRUE(button.Sequence().backAndForth);
  EXPECT_EQ(button.GetClass(), L"SequenceButton");
  EXPECT_TRUE(button.GetInterface(L"Button"));
  button.SetPos(SkinRect{0, 0, 100, 40});
  button.SetPushedTextOffset(SkinRect{2, 3, 4, 5});
  // The pushed offset applies only while pressed, so an idle button keeps its text area at x 0.
  EXPECT_EQ(button.TextRect().left, 0);  // not pushed: the normal text area
  CSequenceControlsCallback callback;
  // The control returned by the callback is owned by the unique_ptr and freed after its class is
  // checked.
  EXPECT_EQ(std::unique_ptr<CControlUI>(callback.CreateCustomControl(L"SequenceButton"))->GetClass(), L"SequenceButton");
  EXPECT_FALSE(callback.CreateCustomControl(L"Sequence"));
}

TEST(FrameName, FormatsOneIntegerAndRefusesEverythingElse) {
  // A pattern may hold exactly one integer conversion plus literal %%. Any other conversion, a
  // second integer, a huge width or %n yields an empty name.
  EXPECT_EQ(FormatFrameName(L"res\\a\\%.3d.png", 7), L"res\\a\\007.png");
  EXPECT_EQ(FormatFrameName(L"%d%%.png", 12), L"12%.png");
  EXPECT_EQ(FormatFrameName(L"%s.png", 1), L"");
  EXPECT_EQ(FormatFrameName(L"%d%d.png", 1), L"");
  EXPECT_EQ(FormatFrameName(L"%999999d", 1), L"");
  EXPECT_EQ(FormatFrameName(L"%n", 1), L"");
  // 300 characters followed by "1" would be 301 characters long, but the name comes back cut to
  // 259.
  EXPECT_EQ(FormatFrameName(std::wstring(300, L'a') + L"%d", 1).size(), 259u);
}

}  // namespace
}  // namespace SkinUI
