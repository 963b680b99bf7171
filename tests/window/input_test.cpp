// Input through the window system's own queue: hover, pushed and click of
// a button, option groups, check boxes, focus by click and Tab, the
// caption band, disabled windows and the scaled client size.
#include <gtest/gtest.h>

#include "skinui/controls/button.h"
#include "skinui/controls/option.h"
#include "tests/window/window_test_support.h"

namespace SkinUI {
namespace {

using namespace Platform;

class WindowInputTest : public ::testing::Test {
 protected:
  // Each test gets a newly opened kFormMarkup window and an empty log.
  void SetUp() override { window.Open(); }
  WindowHandle H() const { return window.GetHWND(); }
  // The name must belong to a button in kFormMarkup, since the result of Find is used without a
  // check.
  unsigned ButtonState(const wchar_t* name) {
    return static_cast<CButtonUI*>(window.Find(name)->GetInterface(L"Button"))->GetButtonState();
  }
  bool Selected(const wchar_t* name) {
    return static_cast<COptionUI*>(window.Find(name)->GetInterface(L"Option"))->IsSelected();
  }

  TestWindow window{kFormMarkup};
};

TEST_F(WindowInputTest, ButtonGoesHotThenPushedAndClicksOnRelease) {
  // (280,15) lies on okBtn; hovering sets HOT, pressing sets PUSHED, and the click is only sent on
  // release.
  InjectMouseMove(H(), 280, 15);
  DispatchPendingMessages();
  EXPECT_TRUE(ButtonState(L"okBtn") & UISTATE_HOT);
  InjectMouseButton(H(), 280, 15, true);
  DispatchPendingMessages();
  EXPECT_TRUE(ButtonState(L"okBtn") & UISTATE_PUSHED);
  EXPECT_TRUE(window.log.empty());
  InjectMouseButton(H(), 280, 15, false);
  DispatchPendingMessages();
  EXPECT_EQ(std::vector<std::wstring>{L"click:okBtn"}, window.log);
  EXPECT_FALSE(ButtonState(L"okBtn") & UISTATE_PUSHED);
  InjectMouseLeave(H());
  DispatchPendingMessages();
  EXPECT_FALSE(ButtonState(L"okBtn") & UISTATE_HOT);
}

// Pressed over the button but released at (150,150), off it, so no click is sent.
TEST_F(WindowInputTest, ReleasingOutsideTheButtonDoesNotClick) {
  InjectMouseMove(H(), 280, 15);
  InjectMouseButton(H(), 280, 15, true);
  InjectMouseMove(H(), 150, 150);
  InjectMouseButton(H(), 150, 150, false);
  DispatchPendingMessages();
  EXPECT_TRUE(window.log.empty());
}

TEST_F(WindowInputTest, OptionGroupAndCheckBoxByClick) {
  // Selecting optB clears optA, which shares its group.
  InjectClick(H(), 75, 45);  // optB
  DispatchPendingMessages();
  EXPECT_TRUE(Selected(L"optB"));
  EXPECT_FALSE(Selected(L"optA"));
  window.log.clear();
  // Each click sends click and then selectchanged, and two clicks leave the check box unselected.
  InjectClick(H(), 125, 45);  // the check box, twice
  InjectClick(H(), 125, 45);
  DispatchPendingMessages();
  EXPECT_EQ((std::vector<std::wstring>{L"click:check", L"selectchanged:check", L"click:check",
                                       L"selectchanged:check"}),
            window.log);
  EXPECT_FALSE(Selected(L"check"));
}

TEST_F(WindowInputTest, FocusByClickAndTab) {
  // A click gives okBtn focus; Tab moves on to optA.
  InjectClick(H(), 280, 15);
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"okBtn"), window.Host().GetFocus());
  InjectKeyPress(H(), VK_TAB);
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"optA"), window.Host().GetFocus());
  // The first Shift+Tab goes back to okBtn, the second wraps to "second", the last stop.
  InjectKeyPress(H(), VK_TAB, MK_SHIFT);
  InjectKeyPress(H(), VK_TAB, MK_SHIFT);  // wraps to the last stop
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"second"), window.Host().GetFocus());
}

// Keyboard only: Tab visits each stop once in reading order (an option
// group is one stop, its selected member), arrows move within the group,
// Space toggles the check box, and the focus ring appears with the keyboard.
TEST_F(WindowInputTest, KeyboardAloneReachesAndWorksEveryControl) {
  const uint32_t ring = CWindowHostUI::kFocusRingColor;
  // Dispatches first so the canvas is current, then samples the ring's left edge at mid-height.
  auto ringShownAround = [this, ring](const wchar_t* name) {
    DispatchPendingMessages();
    const SkinRect r = CWindowHostUI::FocusRingRect(window.Find(name)->GetPos());
    return window.Canvas().PixelAt(r.left, (r.top + r.bottom) / 2) == ring;
  };
  InjectKeyPress(H(), VK_TAB);
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"okBtn"), window.Host().GetFocus());
  EXPECT_TRUE(ringShownAround(L"okBtn"));
  std::vector<std::wstring> visited;
  // From okBtn, five Tabs visit every other stop once and wrap; optB is skipped because the group
  // is a single stop.
  for (int i = 0; i < 5; ++i) {
    InjectKeyPress(H(), VK_TAB);
    DispatchPendingMessages();
    visited.push_back(window.Host().GetFocus()->GetName());
  }
  EXPECT_EQ((std::vector<std::wstring>{L"optA", L"check", L"edit", L"second", L"okBtn"}), visited);
  EXPECT_FALSE(ringShownAround(L"second"));  // the ring moved on

  // Focus is on okBtn after the loop, so this Tab reaches optA; Right moves focus to optB and also
  // selects it.
  InjectKeyPress(H(), VK_TAB);  // optA
  InjectKeyPress(H(), VK_RIGHT);
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"optB"), window.Host().GetFocus());
  EXPECT_TRUE(Selected(L"optB"));
  EXPECT_FALSE(Selected(L"optA"));
  EXPECT_TRUE(ringShownAround(L"optB"));
  // Right wraps to optA and Left returns to optB before Tab leaves the group.
  InjectKeyPress(H(), VK_RIGHT);  // wraps within the group
  InjectKeyPress(H(), VK_LEFT);
  InjectKeyPress(H(), VK_TAB);
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"check"), window.Host().GetFocus());
  InjectKeyPress(H(), VK_TAB, MK_SHIFT);  // back to the group's stop, now optB
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"optB"), window.Host().GetFocus());
  // Tab moves from optB to the check box, which Space then toggles.
  InjectKeyPress(H(), VK_TAB);
  window.log.clear();
  InjectKeyPress(H(), VK_SPACE);
  DispatchPendingMessages();
  EXPECT_TRUE(Selected(L"check"));
  EXPECT_EQ((std::vector<std::wstring>{L"click:check", L"selectchanged:check"}), window.log);
}

TEST_F(WindowInputTest, TheMouseAloneShowsNoFocusRing) {
  InjectClick(H(), 280, 15);
  DispatchPendingMessages();
  DispatchPendingMessages();
  EXPECT_EQ(window.Find(L"okBtn"), window.Host().GetFocus());
  const SkinRect r = CWindowHostUI::FocusRingRect(window.Find(L"okBtn")->GetPos());
  // Focus came from the mouse, so the ring pixel keeps a different colour.
  EXPECT_NE(window.Canvas().PixelAt(r.left, (r.top + r.bottom) / 2), CWindowHostUI::kFocusRingColor);
}

TEST(WindowShortcutTest, AltWithTheShortcutClicksTheButton) {
  TestWindow window(L"<Window size=\"100,40\"><HorizontalLayout><Button name=\"go\" shortcut=\"G\" />"
                    L"<Edit name=\"e\" /></HorizontalLayout></Window>");
  window.Open();
  // Alt+G clicks "go" and focuses it; Alt+X matches no shortcut and sends nothing.
  InjectKeyPress(window.GetHWND(), 'G', MK_ALT);
  InjectKeyPress(window.GetHWND(), 'X', MK_ALT);  // no such shortcut
  DispatchPendingMessages();
  EXPECT_EQ(std::vector<std::wstring>{L"click:go"}, window.log);
  EXPECT_EQ(window.Find(L"go"), window.Host().GetFocus());
}

TEST_F(WindowInputTest, CaptionBandDragsExceptOnButtons) {
  struct Case {
    int x, y;
    intptr_t expected;
  } cases[] = {{10, 10, HTCAPTION}, {280, 10, HTCLIENT}, {10, 45, HTCLIENT}, {150, 150, HTCLIENT}};
  for (const Case& c : cases) {
    // (10,10) lies in the caption band, (280,10) is okBtn inside that band, and (10,45) and
    // (150,150) are below it; MakeLParam packs the point for the hit test.
    EXPECT_EQ(c.expected, window.SendMessage(WM_NCHITTEST, 0, MakeLParam(c.x, c.y))) << c.x << "," << c.y;
  }
}

TEST_F(WindowInputTest, DisabledWindowIgnoresInput) {
  // The click while disabled is dropped; once enabled again, the same click counts exactly once.
  EnableWindow(H(), false);
  InjectClick(H(), 280, 15);
  DispatchPendingMessages();
  EXPECT_TRUE(window.log.empty());
  EnableWindow(H(), true);
  InjectClick(H(), 280, 15);
  DispatchPendingMessages();
  EXPECT_EQ(std::vector<std::wstring>{L"click:okBtn"}, window.log);
}

TEST_F(WindowInputTest, ClientAreaHasTheSkinSizeAndWindowinitCame) {
  int width = 0, height = 0;
  GetClientPixelSize(H(), width, height);
  // Native pixels are skin units times WindowScale, while the host reports skin units and the
  // canvas is sized in pixels.
  EXPECT_EQ(300 * WindowScale(), width);
  EXPECT_EQ(200 * WindowScale(), height);
  EXPECT_EQ(300, window.Host().GetClientSize().cx);
  EXPECT_EQ(width, window.Canvas().Width());
}

TEST_F(WindowInputTest, CentredOnTheWorkAreaAndKeptInside) {
  window.CenterWindow();
  const PixelRect work = GetWorkArea(H());
  const PixelRect rect = GetWindowRect(H());
  // Centring puts the window's midpoint on the work area's midpoint in both directions.
  EXPECT_EQ((work.left + work.right) / 2, (rect.left + rect.right) / 2);
  EXPECT_EQ((work.top + work.bottom) / 2, (rect.top + rect.bottom) / 2);
  // A prompt over an owner that sits in the corner is pushed back inside.
  MoveWindowTo(H(), work.right - 50, work.bottom - 50);
  TestWindow prompt(kFormMarkup);
  ASSERT_NE(0u, prompt.Create(H(), L"prompt"));
  prompt.CenterWindow();
  const PixelRect inside = GetWindowRect(prompt.GetHWND());
  EXPECT_LE(inside.right, work.right);
  EXPECT_LE(inside.bottom, work.bottom);
}

}  // namespace
}  // namespace SkinUI
