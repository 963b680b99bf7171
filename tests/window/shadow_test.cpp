// The drop shadow: kernel values and bitmaps computed by hand, the image
// shadow's nine-slice with its hole, and a shadow window following its
// owner (placement, refused setters, maximise, grow and shrink, hide).
#include <gtest/gtest.h>

#include "skinui/window/shadow_bitmap.h"
#include "skinui/window/window_shadow.h"
#include "tests/window/window_test_support.h"

namespace SkinUI {
namespace {

using namespace Platform;

TEST(RoundRectRowsTest, CornersCutByTheEllipseOfTheOnePixelLargerRectangle) {
  const std::vector<RowSpan> rows = RoundRectRows(20, 20, 10, 10);
  ASSERT_EQ(20u, rows.size());
  struct Case {
    int y, left, right;
  } cases[] = {{0, 3, 18}, {10, 0, 20}, {19, 1, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.left, rows[static_cast<size_t>(c.y)].left) << c.y;
    EXPECT_EQ(c.right, rows[static_cast<size_t>(c.y)].right) << c.y;
  }
  EXPECT_EQ(0, RoundRectRows(20, 5, 0, 0)[0].left);  // no ellipse: whole rows
}

TEST(ShadowBitmapTest, KernelValues) {
  const ShadowParams skin{6, 10, 20, 1, 1, 0x26003B76};  // the installer's main window
  const ShadowParams wide{8, 2, 100, 0, 0, 0};           // size beyond sharpness: a solid core
  struct Case {
    const ShadowParams* params;
    int x, y;
    uint32_t expected;
  } cases[] = {
      {&skin, 0, 0, 0x14090400},   // alpha 20; red 0x76·20/255 = 9, green 0x3B·20/255 = 4
      {&skin, 3, 4, 0x0A040200},   // distance 5: (1 - 5/11)·20 = 10.9
      {&skin, 10, 0, 0x01000000},  // the rim: 1.8
      {&skin, 10, 10, 0},          // outside the circle
      {&skin, 11, 0, 0},           // outside the kernel
      {&wide, 0, 0, 0x64000000},   // inside the inner radius 6
      {&wide, 6, 0, 0x64000000},   // on it: full
      {&wide, 8, 0, 0x21000000},   // (1 - 2/3)·100 = 33
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ShadowKernelPixel(*c.params, c.x, c.y)) << c.x << "," << c.y;
  }
}

TEST(ShadowBitmapTest, MainWindowShadowBitmap) {
  const ShadowParams params{6, 10, 20, 1, 1, 0};
  const CCanvas bitmap = ComputeShadowBitmap(RoundRectRows(600, 400, 0, 0), 600, params);
  ASSERT_EQ(612, bitmap.Width());
  ASSERT_EQ(412, bitmap.Height());
  struct Case {
    int x, y;
    uint32_t expected;
  } cases[] = {
      {606, 200, 0x0A000000},  // 5 right of the shrunk edge at 601
      {605, 200, 0x0C000000},  // 4 right of it
      {300, 408, 0x07000000},  // 7 below the bottom edge at row 401: soft as the sides
      {300, 403, 0},           // under the owner (covers 5..604 × 5..404)
      {5, 5, 0},
      {0, 0, 0},               // beyond the kernel's reach
      {611, 411, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, bitmap.PixelAt(c.x, c.y)) << c.x << "," << c.y;
}

TEST(ShadowBitmapTest, SolidInsideWhereTheOwnerDoesNotCover) {
  const ShadowParams params{0, 0, 200, 5, 5, 0x000000FF};  // pure red
  const CCanvas bitmap = ComputeShadowBitmap(RoundRectRows(10, 10, 0, 0), 10, params);
  ASSERT_EQ(10, bitmap.Width());
  EXPECT_EQ(0u, bitmap.PixelAt(2, 2));            // the owner's own pixels
  EXPECT_EQ(0xC8C80000u, bitmap.PixelAt(7, 7));   // red 255·200/255
  EXPECT_EQ(0xC8C80000u, bitmap.PixelAt(7, 2));
}

TEST(ShadowBitmapTest, RoundCornersLeaveTheShadowCornersOpen) {
  const ShadowParams params{0, 0, 200, 0, 0, 0};
  const CCanvas bitmap = ComputeShadowBitmap(RoundRectRows(20, 20, 10, 10), 20, params);
  // Fully covered by the owner except its cut corners, which stay empty too.
  EXPECT_EQ(0u, bitmap.PixelAt(0, 0));
  EXPECT_EQ(0u, bitmap.PixelAt(10, 10));
}

TEST(ShadowBitmapTest, ImageShadowIsNineSlicedWithAHole) {
  SkinImage image;
  image.width = image.height = 6;
  for (int i = 0; i < 36; ++i) image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i));
  const CCanvas bitmap = ComputeImageShadowBitmap(image, 10, 10, SkinRect{2, 2, 2, 2}, SkinRect{});
  ASSERT_EQ(14, bitmap.Width());
  ASSERT_EQ(14, bitmap.Height());
  EXPECT_EQ(0xFF000000u, bitmap.PixelAt(0, 0));
  EXPECT_EQ(0xFF000000u | 35, bitmap.PixelAt(13, 13));
  EXPECT_EQ(0xFF000000u | 6, bitmap.PixelAt(0, 1));
  EXPECT_EQ(0u, bitmap.PixelAt(7, 7));  // the hole
  EXPECT_EQ(0xFF000000u | 2, bitmap.PixelAt(2, 0));  // the top edge stretched
}

class ShadowWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CWindowShadow::ResetForTests();
    ASSERT_TRUE(CWindowShadow::Initialize());
    EXPECT_FALSE(CWindowShadow::Initialize());  // once only
    owner.Open();
    shadow.Create(owner.GetHWND());
    ASSERT_NE(0u, shadow.ShadowWindow());
    ASSERT_TRUE(shadow.SetSize(6));
    ASSERT_TRUE(shadow.SetSharpness(10));
    ASSERT_TRUE(shadow.SetPosition(1, 1));
  }
  void TearDown() override { CWindowShadow::ResetForTests(); }

  TestWindow owner{L"<Window size=\"600,400\"><VerticalLayout /></Window>"};
  CWindowShadow shadow;
};

TEST_F(ShadowWindowTest, FollowsTheOwnerAt612By412) {
  if (WindowScale() != 1.0) GTEST_SKIP() << "placement figures are for scale 1";
  const PixelRect window = GetWindowRect(owner.GetHWND());
  const PixelRect place = GetOverlayRect(shadow.ShadowWindow());
  EXPECT_EQ(window.left - 5, place.left);
  EXPECT_EQ(window.top - 5, place.top);
  EXPECT_EQ(612, place.right - place.left);
  EXPECT_EQ(412, place.bottom - place.top);
  EXPECT_TRUE(IsOverlayVisible(shadow.ShadowWindow()));
  EXPECT_FALSE(shadow.SetPosition(25, 0));
  EXPECT_EQ(1, shadow.Params().offsetX);
  EXPECT_FALSE(shadow.SetSharpness(21));
  EXPECT_FALSE(shadow.SetSize(-21));
}

TEST_F(ShadowWindowTest, MaximiseHidesGrowDefersShrinkRefreshesHideFollows) {
  owner.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MakeLParam(1024, 768));
  EXPECT_FALSE(shadow.GetStatus() & CWindowShadow::kVisible);
  EXPECT_FALSE(IsOverlayVisible(shadow.ShadowWindow()));
  owner.SendMessage(WM_SIZE, SIZE_RESTORED, MakeLParam(700, 500));  // smaller than the last size: refreshed at once
  EXPECT_TRUE(IsOverlayVisible(shadow.ShadowWindow()));
  EXPECT_FALSE(shadow.IsUpdatePending());
  owner.SendMessage(WM_SIZE, SIZE_RESTORED, MakeLParam(800, 500));  // grew: refresh at the next paint
  EXPECT_TRUE(shadow.IsUpdatePending());
  owner.SendMessage(WM_PAINT);
  EXPECT_FALSE(shadow.IsUpdatePending());
  owner.ShowWindow(false);
  EXPECT_FALSE(IsOverlayVisible(shadow.ShadowWindow()));
  owner.ShowWindow(true);
  EXPECT_TRUE(IsOverlayVisible(shadow.ShadowWindow()));
  const WindowHandle overlay = shadow.ShadowWindow();
  DestroyNativeWindow(owner.GetHWND());
  EXPECT_EQ(0u, shadow.ShadowWindow());
  EXPECT_EQ(0, GetOverlayRect(overlay).right);  // gone with its owner
}

}  // namespace
}  // namespace SkinUI
