// Repaints limited to what was invalidated, the scaled window (pixels are
// skin units times VELMORA_SCALE while layout and input stay in skin units),
// and what a window takes from its class and skin: class name, minimum size.
#include <gtest/gtest.h>

#include "tests/window/window_test_support.h"

namespace SkinUI {
namespace {

using namespace Platform;

TEST(RepaintTest, OnlyTheInvalidatedControlIsRepainted) {
  TestWindow window(kFormMarkup);
  window.Open();
  EXPECT_EQ((SkinRect{0, 0, 300, 200}), window.LastPaintArea());
  InjectMouseMove(window.GetHWND(), 280, 15);  // the button turns hot and repaints itself
  DispatchPendingMessages();
  EXPECT_EQ((SkinRect{260, 0, 300, 30}), window.LastPaintArea());
}

// The scale is read when the window system starts: restart it around the test.
class ScaledWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutdownWindowSystem();
    Platform::SetEnvironmentValue("VELMORA_SCALE", "2");
    ASSERT_TRUE(InitWindowSystem());
  }
  void TearDown() override {
    ShutdownWindowSystem();
    Platform::SetEnvironmentValue("VELMORA_SCALE", nullptr);
    ASSERT_TRUE(InitWindowSystem());
  }
};

TEST_F(ScaledWindowTest, PixelsDoubleWhileLayoutAndInputStayInSkinUnits) {
  ASSERT_EQ(2.0, WindowScale());
  TestWindow window(kFormMarkup);
  window.Open();
  int width = 0, height = 0;
  GetClientPixelSize(window.GetHWND(), width, height);
  EXPECT_EQ(600, width);
  EXPECT_EQ(400, height);
  EXPECT_EQ(600, window.Canvas().Width());
  EXPECT_EQ(300, window.Host().GetClientSize().cx);
  EXPECT_EQ((SkinRect{260, 0, 300, 30}), window.Find(L"okBtn")->GetPos());
  InjectClick(window.GetHWND(), 299, 29);  // the button's last skin pixel
  DispatchPendingMessages();
  EXPECT_EQ(std::vector<std::wstring>{L"click:okBtn"}, window.log);
  EXPECT_EQ((SkinRect{260, 0, 300, 30}), window.LastPaintArea());
}

// The window class is the window's own (every installer window used to
// share one), and the skin's "mininfo" bounds the client size however the
// window is resized.
TEST(WindowSizeTest, WindowHasItsOwnClassAndKeepsTheSkinsMinimumSize) {
  TestWindow window(L"<Window size=\"300,200\" mininfo=\"240,160\"><VerticalLayout /></Window>");
  window.Open();
  EXPECT_EQ(GetWindowClassName(window.GetHWND()), L"TestWnd");
  SetClientSize(window.GetHWND(), 100, 400);
  EXPECT_EQ(window.Host().GetClientSize().cx, 240);
  EXPECT_EQ(window.Host().GetClientSize().cy, 400);
  int width = 0, height = 0;
  GetClientPixelSize(window.GetHWND(), width, height);
  EXPECT_EQ(width, static_cast<int>(240 * WindowScale()));
  EXPECT_EQ(height, static_cast<int>(400 * WindowScale()));
}

}  // namespace
}  // namespace SkinUI
