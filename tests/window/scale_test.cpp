// Repaints limited to what was invalidated, and the scaled window: pixels
// are skin units times VELMORA_SCALE while layout and input stay in skin
// units.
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

}  // namespace
}  // namespace SkinUI
