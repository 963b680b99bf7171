// Painting by pixels: premultiplied blending, gradients, round clips, the
// nine-slice drawing of image strings (corners, hole, tiles, source, fade),
// borders, control looks by state, the progress bar by value, partial
// repaints and the scale factor. Expected pixels are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "skin_test_support.h"
#include "skinui/controls/button.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/image_string.h"
#include "skinui/paint/canvas.h"
#include "skinui/paint/painter.h"
#include "skinui/paint/png_encoder.h"
#include "skinui/paint/scaled_image_cache.h"
#include "skinui/skin_builder.h"
#include "skinui/window_host.h"
#include "tests/support/target_platform.h"

namespace SkinUI {
namespace {

// Opaque colours, so the straight and premultiplied forms are the same word and can be compared
// with PixelAt results directly.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// The table checks that PremultiplyColor scales each colour channel by alpha / 255 and rounds to
// nearest: 204 * 51 / 255 = 40.8 must give 0x29 (41), where truncation would give 0x28.
TEST(CanvasBlend, PremultipliesAndBlendsWithRounding) {
  struct Case {
    uint32_t straight, premultiplied;
  } premultiply[] = {
      {0xFFFF8040, 0xFFFF8040},  // opaque stays
      {0x80FF0000, 0x80800000},  // 255 * 128 / 255 = 128
      {0x40FFFFFF, 0x40404040},
      {0x00FFFFFF, 0x00000000},
      {0x3366CCFF, 0x33142933},  // 102*51/255 = 20.4, 204*51/255 = 40.8, 51
  };
  // std::hex labels a failing case with its input colour.
  for (const Case& c : premultiply) EXPECT_EQ(PremultiplyColor(c.straight), c.premultiplied) << std::hex << c.straight;

  struct Blend {
    uint32_t src, dst, out;
  } blends[] = {
      {0xFF112233, 0xFF445566, 0xFF112233},  // opaque source replaces
      {0x00000000, 0xFF445566, 0xFF445566},  // transparent source keeps
      {0x80800000, 0xFF0000FF, 0xFF80007F},  // red half over blue: 255 * 127 / 255 = 127
      {0x80800000, 0x00000000, 0x80800000},  // over nothing
      {0x40404040, 0x80008000, 0xA040A040},  // alpha and green: 64 + 128 * 191 / 255 = 64 + 95.9
  };
  // BlendOver works on premultiplied words as out = src + dst * (255 - srcAlpha) / 255 per
  // channel, alpha included, so an opaque source replaces and a zero source keeps the destination.
  for (const Blend& b : blends) EXPECT_EQ(BlendOver(b.src, b.dst), b.out) << std::hex << b.src << " over " << b.dst;

  CCanvas canvas(2, 1);
  // SetRect writes the colour as it is, without blending, which gives a known opaque blue base.
  canvas.SetRect(SkinRect{0, 0, 2, 1}, 0xFF0000FF);
  // FillRect takes a straight colour and blends it: 0x80FF0000 premultiplies to 0x80800000, so
  // pixel 1 must equal the third blend case above, 0xFF80007F.
  canvas.FillRect(SkinRect{1, 0, 2, 1}, 0x80FF0000);
  EXPECT_EQ(canvas.PixelAt(0, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.PixelAt(1, 0), 0xFF80007Fu);
}

TEST(CanvasStretch, NearestAndBilinearWithConstantAndPixelAlpha) {
  // One black pixel then one white pixel, so each output grey shows the weight taken from the
  // white sample.
  const uint32_t source[2] = {0xFF000000, 0xFFFFFFFF};
  const BitmapView bitmap{source, 2, 1, 2};
  struct Case {
    StretchFilter filter;
    uint32_t grey[4];
  } cases[] = {
      {StretchFilter::kNearest, {0x00, 0x00, 0xFF, 0xFF}},
      // Sample centres at -0.25, 0.25, 0.75, 1.25 of the source: weights 0, 64, 192, 256 of 256.
      {StretchFilter::kBilinear, {0x00, 0x40, 0xBF, 0xFF}},
  };
  for (const Case& c : cases) {
    CCanvas canvas(4, 1);
    // Two source pixels stretch onto four. For nearest, the destination centres fall at 0.25,
    // 0.75, 1.25 and 1.75 in source units and pick columns 0, 0, 1, 1.
    canvas.DrawBitmap(SkinRect{0, 0, 4, 1}, bitmap, SkinRect{0, 0, 2, 1}, 255, c.filter);
    for (int x = 0; x < 4; ++x) {
      // Multiplying by 0x010101 copies the grey byte into red, green and blue, so 0x40 becomes
      // 0xFF404040.
      EXPECT_EQ(canvas.PixelAt(x, 0), 0xFF000000u | c.grey[x] * 0x010101u) << x;
    }
  }
  // Half-transparent red (premultiplied) at constant alpha 128 over white:
  // 0x80800000 scaled to 0x40400000, then 64 + 255 * 191 / 255 per channel.
  const uint32_t translucent = 0x80800000;
  CCanvas canvas(1, 1);
  canvas.Clear(0xFFFFFFFF);
  canvas.DrawBitmap(SkinRect{0, 0, 1, 1}, BitmapView{&translucent, 1, 1, 1}, SkinRect{0, 0, 1, 1}, 128,
                    StretchFilter::kNearest);
  // Red 64 + 191 = 255 and green and blue 0 + 191 = 0xBF. The result stays opaque because the
  // alpha is 64 + 255 * 191 / 255 = 255.
  EXPECT_EQ(canvas.PixelAt(0, 0), 0xFFFFBFBFu);
}

TEST(CanvasGradient, EndsAreExactAndStepsRound) {
  CCanvas canvas(3, 10);
  // Row y gets 255 * y / (height - 1) rounded, so row 0 is the exact start colour and row 9 is the
  // exact end colour.
  canvas.FillGradient(SkinRect{0, 0, 3, 10}, 0xFF000000, 0xFFFFFFFF);
  EXPECT_EQ(canvas.PixelAt(0, 0), 0xFF000000u);
  EXPECT_EQ(canvas.PixelAt(2, 9), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.PixelAt(1, 4), 0xFF717171u);  // 255 * 4 / 9 = 113.3
  EXPECT_EQ(canvas.PixelAt(1, 5), 0xFF8E8E8Eu);  // 255 * 5 / 9 = 141.7
  // A gradient far taller than the canvas: only the visible rows, no overflow.
  CCanvas strip(1, 2);
  // Row 0 lies 4000000 rows below the gradient top. 127.5 rounds up to 0x80, and only the canvas's
  // two rows are written.
  strip.FillGradient(SkinRect{0, -4000000, 1, 4000001}, 0xFF000000, 0xFFFFFFFF);
  EXPECT_EQ(strip.PixelAt(0, 0), 0xFF808080u);  // 255 * 4000000 / 8000000 = 127.5

  // Three colours: the top half ends on the second, the bottom half on the third.
  CWindowHostUI host;
  CCanvas two(1, 8);
  CPainter painter(two, &host, SkinRect{0, 0, 1, 8});
  // Eight rows split into two halves of four. Rows 0..3 run from red to green and rows 4..7 run
  // from green to blue, so both rows 3 and 4 are pure green.
  painter.FillBackground(SkinRect{0, 0, 1, 8}, kRed, kGreen, kBlue);
  EXPECT_EQ(two.PixelAt(0, 0), kRed);
  EXPECT_EQ(two.PixelAt(0, 3), kGreen);
  EXPECT_EQ(two.PixelAt(0, 4), kGreen);
  EXPECT_EQ(two.PixelAt(0, 7), kBlue);
}

TEST(CanvasClip, RoundClipKeepsCornerPixelsOutsideTheEllipse) {
  CCanvas canvas(10, 10);
  // A 6x6 corner ellipse on a 10x10 rectangle puts a radius-3 curve in each corner.
  canvas.PushRoundClip(SkinRect{0, 0, 10, 10}, 6, 6);
  canvas.FillRect(SkinRect{0, 0, 10, 10}, kRed);
  canvas.PopClip();
  // Radius 3: row 0 (centre 0.5) is inset by 3 - 3 * sqrt(1 - (2.5/3)^2) = 1.34.
  struct Case {
    int x, y;
    bool painted;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {9, 0, false}, {8, 0, true},
               {0, 9, false}, {1, 9, true}, {9, 9, false}, {9, 8, true}, {5, 5, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(canvas.PixelAt(c.x, c.y), c.painted ? kRed : 0u) << c.x << "," << c.y;
  }

  // Nested rectangle clips intersect, and popping restores.
  canvas.Clear();
  canvas.PushClip(SkinRect{2, 2, 8, 8});
  // The two clips intersect to {5, 2, 8, 4}. That keeps (5,2), excludes (4,2) on the left, and
  // excludes (5,4) because bottom edges are exclusive.
  canvas.PushClip(SkinRect{5, 0, 10, 4});
  canvas.FillRect(SkinRect{0, 0, 10, 10}, kBlue);
  canvas.PopClip();
  // After one pop, the outer clip {2, 2, 8, 8} applies again, so row 9 stays empty.
  canvas.FillRect(SkinRect{0, 9, 10, 10}, kBlue);  // outside the outer clip
  canvas.PopClip();
  EXPECT_EQ(canvas.PixelAt(5, 2), kBlue);
  EXPECT_EQ(canvas.PixelAt(4, 2), 0u);
  EXPECT_EQ(canvas.PixelAt(5, 4), 0u);
  EXPECT_EQ(canvas.PixelAt(5, 9), 0u);
}

TEST(CanvasBorder, RoundFrameIsInsideTheRectangle) {
  CCanvas canvas(8, 6);
  canvas.FrameRoundRect(SkinRect{0, 0, 8, 6}, 1, 0, 0, kRed);
  EXPECT_EQ(canvas.PixelAt(0, 0), kRed);
  // (7,5) is one less than the exclusive right and bottom edges, so the frame sits on the
  // rectangle's outermost pixels. (1,1) and (6,4), just inside it, stay empty.
  EXPECT_EQ(canvas.PixelAt(7, 5), kRed);
  EXPECT_EQ(canvas.PixelAt(3, 0), kRed);
  EXPECT_EQ(canvas.PixelAt(1, 1), 0u);
  EXPECT_EQ(canvas.PixelAt(6, 4), 0u);
}

// A test image in a scratch folder, each pixel coded by its position:
// red = 40 * x, green = 40 * y.
class ImageDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp saves the current directory before switching to the scratch folder, so TearDown can
    // put it back and relative paths like img\coded.png resolve inside the folder only during the
    // test.
    SkinTest::UseEmbeddedArchive();
    CCanvas image(6, 6);
    for (int y = 0; y < 6; ++y) {
      // Each pixel is written as a 1x1 SetRect, so it is stored exactly, without blending.
      for (int x = 0; x < 6; ++x) image.SetRect(SkinRect{x, y, x + 1, y + 1}, Coded(x, y));
    }
    // The coded colours are opaque, so premultiplication cannot change them on the way through the
    // PNG, and pixels read back compare exactly with Coded.
    const std::vector<uint8_t> png = EncodeCanvasPng(image);
    SkinTest::WriteFile(dir_.Path() / "img" / "coded.png", std::string(png.begin(), png.end()));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  static uint32_t Coded(int x, int y) {
    // With x and y at most 5, each channel is at most 200 and fits its byte. For example, Coded(2,
    // 3) is 0xFF507800.
    return 0xFF000000u | (static_cast<uint32_t>(40 * x) << 16) | (static_cast<uint32_t>(40 * y) << 8);
  }
  // Draws the image string over a grey control at `control` on a 20x20 canvas.
  CCanvas Draw(const std::wstring& imageString, const SkinRect& control) {
    CCanvas canvas(20, 20);
    CPainter painter(canvas, &host_, SkinRect{0, 0, 20, 20});
    // The grey goes down before drawing, so any pixel the image string leaves alone reads back as
    // kBackground.
    canvas.SetRect(SkinRect{0, 0, 20, 20}, kBackground);
    // The painter's area covers the whole canvas, so only the control rectangle and the image
    // string's own keys limit the drawing.
    painter.DrawImage(control, ParseImageString(imageString));
    return canvas;
  }

  // Grey 0x80 in every channel gives the fade test a known base of 128 * 127 / 255 = 64 per
  // channel.
  static constexpr uint32_t kBackground = 0xFF808080;
  CWindowHostUI host_;
  SkinTest::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(ImageDrawing, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
  // 6x6 source with 2-pixel corners onto 14x10: the centre's 2x2 source
  // pixels cover 10x6 destination pixels (nearest, by pixel centres).
  struct Case {
    int dx, dy, sx, sy;
  } cases[] = {
      {0, 0, 0, 0}, {1, 1, 1, 1},    // top-left corner at source size
      {13, 9, 5, 5}, {12, 8, 4, 4},  // bottom-right corner
      {6, 0, 2, 0}, {7, 1, 3, 1},    // top edge: x 2..6 from column 2, 7..11 from column 3
      {0, 4, 0, 2}, {0, 5, 0, 3},    // left edge: y 2..4 from row 2, 5..7 from row 3
      {2, 2, 2, 2}, {11, 7, 3, 3},   // centre
  };
  // The centre spans destination x 2..11 and y 2..7: 10x6 pixels from 2x2 source pixels, a factor
  // of 5 across and 3 down.
  const CCanvas plain = Draw(L"file='img\\coded.png' corner='2,2,2,2'", SkinRect{0, 0, 14, 10});
  for (const Case& c : cases) {
    EXPECT_EQ(plain.PixelAt(c.dx, c.dy), Coded(c.sx, c.sy)) << c.dx << "," << c.dy;
  }
  // The control's right and bottom edges are exclusive, so column 14 and row 10 keep the
  // background.
  EXPECT_EQ(plain.PixelAt(14, 0), kBackground);
  EXPECT_EQ(plain.PixelAt(0, 10), kBackground);

  // The hole key skips only the centre slice. Corners and edges are still drawn.
  const CCanvas hole = Draw(L"file='img\\coded.png' corner='2,2,2,2' hole='true'", SkinRect{0, 0, 14, 10});
  EXPECT_EQ(hole.PixelAt(2, 2), kBackground);
  EXPECT_EQ(hole.PixelAt(11, 7), kBackground);
  EXPECT_EQ(hole.PixelAt(6, 0), Coded(2, 0));  // edges stay
  EXPECT_EQ(hole.PixelAt(13, 9), Coded(5, 5));
}

TEST_F(ImageDrawing, DestSourceTilesAndFade) {
  // dest is relative to the control and limited to its right and bottom.
  const CCanvas dest = Draw(L"file='img\\coded.png' dest='2,3,30,9'", SkinRect{4, 4, 16, 16});
  // The dest rectangle becomes {6, 7, 34, 13} on the canvas, and the control's right edge cuts it
  // to {6, 7, 16, 13}. The whole 6x6 image stretches into that area.
  EXPECT_EQ(dest.PixelAt(6, 7), Coded(0, 0));
  EXPECT_EQ(dest.PixelAt(15, 12), Coded(5, 5));  // 10 wide, 6 high: one to one at the far corner
  // (5,7) is just left of the destination, and (16,12) is on the control's exclusive right edge.
  EXPECT_EQ(dest.PixelAt(5, 7), kBackground);
  EXPECT_EQ(dest.PixelAt(16, 12), kBackground);

  // source picks a part: 3x3 doubled onto 6x6.
  const CCanvas source = Draw(L"file='img\\coded.png' source='1,1,4,4'", SkinRect{0, 0, 6, 6});
  EXPECT_EQ(source.PixelAt(0, 0), Coded(1, 1));
  EXPECT_EQ(source.PixelAt(1, 1), Coded(1, 1));
  // Each of the 3x3 source pixels covers 2x2 destination pixels, so destination (2,5) reads source
  // (1 + 1, 1 + 2) = (2,3).
  EXPECT_EQ(source.PixelAt(2, 5), Coded(2, 3));

  // xtiled: the 2-wide centre repeats at its own size, the last tile cut.
  const CCanvas tiled = Draw(L"file='img\\coded.png' corner='2,2,2,2' xtiled='true'", SkinRect{0, 0, 9, 6});
  struct Case {
    int dx, sx;
  } columns[] = {{2, 2}, {3, 3}, {4, 2}, {5, 3}, {6, 2}, {7, 4}, {8, 5}};
  // The centre spans destination x 2..6. Tiles of source columns 2 and 3 repeat as 2, 3, 2, 3, and
  // the last tile is cut to one column. The right corner takes columns 4 and 5 at x 7 and 8. Row 2
  // maps to source row 2 because the 2-high centre fits its 2 rows exactly.
  for (const Case& c : columns) EXPECT_EQ(tiled.PixelAt(c.dx, 2), Coded(c.sx, 2)) << c.dx;

  // fade: constant alpha 128 over the grey: 40*1 * 128/255 + 128 * 127/255.
  const CCanvas faded = Draw(L"file='img\\coded.png' fade='128'", SkinRect{0, 0, 6, 6});
  // Alpha comes out as 128 + 255 * 127 / 255 = 255, so the faded pixel is still opaque.
  EXPECT_EQ(faded.PixelAt(1, 0), 0xFF544040u);  // red 20 + 64 = 84, green 0 + 64, blue 0 + 64

  // Huge controls with one-pixel tiles cost only the painted area.
  const CCanvas huge = Draw(L"file='img\\coded.png' source='1,2,2,3' xtiled='true' ytiled='true'",
                            SkinRect{-500000, -500000, 500000, 500000});
  EXPECT_EQ(huge.PixelAt(0, 0), Coded(1, 2));
  EXPECT_EQ(huge.PixelAt(19, 19), Coded(1, 2));

  // A missing image or a destination outside the control draws nothing.
  EXPECT_EQ(Draw(L"img\\missing.png", SkinRect{0, 0, 6, 6}).PixelAt(0, 0), kBackground);
  // dest starts at x 7, beyond the 6-wide control, so limiting it to the control leaves nothing to
  // draw.
  EXPECT_EQ(Draw(L"file='img\\coded.png' dest='7,0,9,6'", SkinRect{0, 0, 6, 6}).PixelAt(5, 0), kBackground);
}

// A small skin built from markup, laid out and painted.
class PaintedSkin {
 public:
  explicit PaintedSkin(const std::wstring& markup, SkinSize size) {
    // Building attaches the root, sets the client size and forces a layout in this order, so
    // control positions are ready before any test reads or paints them.
    host.Init(nullptr);
    CSkinBuilder builder;
    std::unique_ptr<CControlUI> root = builder.Create(markup, L"", &callback, &host);
    // A failed build is reported here, but construction still goes on.
    EXPECT_NE(root, nullptr);
    host.AttachDialog(std::move(root));
    host.SetClientSize(size);
    host.NeedUpdate();
    host.LayoutIfNeeded();
  }
  CCanvas Paint(double scale = 1.0) {
    const SkinSize size = host.GetClientSize();
    // The canvas is sized in device pixels (600x400 at 1.5 becomes 900x600), while the painted
    // rectangle stays in unscaled client units.
    CCanvas canvas(static_cast<int>(size.cx * scale), static_cast<int>(size.cy * scale));
    host.Paint(canvas, SkinRect{0, 0, size.cx, size.cy}, scale);
    return canvas;
  }
  // Declared before host, so it is destroyed after the host that was built with its address.
  CSequenceControlsCallback callback;
  CWindowHostUI host;
};

TEST(ControlPainting, ButtonColoursFollowTheState) {
  // The Button takes the first 10 columns. The plain Control takes the rest, so x 15 shows the
  // layout's black background.
  PaintedSkin skin(L"<Window><HorizontalLayout bkcolor=\"#FF000000\"><Button name=\"b\" width=\"10\" "
                   L"bkcolor=\"#FFFF0000\" hotbkcolor=\"#FF00FF00\" pushedbkcolor=\"#FF0000FF\" "
                   L"disabledbkcolor=\"#FF808080\" /><Control /></HorizontalLayout></Window>",
                   SkinSize{20, 10});
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), kRed);
  EXPECT_EQ(skin.Paint().PixelAt(15, 5), 0xFF000000u);
  skin.host.OnMouseMove(SkinPoint{5, 5});
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), kGreen);
  skin.host.OnLButtonDown(SkinPoint{5, 5});
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), kBlue);
  skin.host.OnLButtonUp(SkinPoint{5, 5});
  // The pointer still rests on the button, yet the disabled colour wins over the hot one.
  skin.host.FindControl(L"b")->SetEnabled(false);
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), 0xFF808080u);
}

TEST(ControlPainting, OptionShowsItsSelectedLookButNeverThePushedOne) {
  // The selected image is a colour-only image string, which fills the control when the box is on.
  PaintedSkin skin(L"<Window><HorizontalLayout><CheckBox name=\"c\" width=\"10\" bkcolor=\"#FFFF0000\" "
                   L"pushedbkcolor=\"#FF0000FF\" selectedimage=\"color='#FF00FF00'\" /></HorizontalLayout></Window>",
                   SkinSize{10, 10});
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), kRed);
  skin.host.OnLButtonDown(SkinPoint{5, 5});
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), kRed);  // pressed, not pushed-looking
  skin.host.OnLButtonUp(SkinPoint{5, 5});
  EXPECT_EQ(skin.Paint().PixelAt(5, 5), kGreen);  // toggled on: selected image
}

TEST(ControlPainting, ProgressForegroundWidthFollowsTheValue) {
  PaintedSkin skin(L"<Window><VerticalLayout><Progress name=\"p\" width=\"520\" "
                   L"foreimage=\"color='#FF00FF00'\" /></VerticalLayout></Window>",
                   SkinSize{520, 12});
  auto* progress = static_cast<CProgressUI*>(skin.host.FindControl(L"p"));
  struct Case {
    int value, painted;
  } cases[] = {{0, 0}, {37, 192}, {50, 260}, {100, 520}, {250, 520}};  // 520 * 37 / 100 = 192.4
  for (const Case& c : cases) {
    progress->SetValue(c.value);
    const CCanvas canvas = skin.Paint();
    // Value 0 paints nothing, so only the first empty column is checked. Values of 100 and above
    // fill every column, so only the last green one is checked. Row 6 is the middle of the 12-high
    // bar.
    if (c.painted > 0) {
      EXPECT_EQ(canvas.PixelAt(c.painted - 1, 6), kGreen) << c.value;
    }
    if (c.painted < 520) {
      EXPECT_EQ(canvas.PixelAt(c.painted, 6), 0u) << c.value;
    }
  }
}

TEST(ControlPainting, RoundedControlsClipTheirBackgroundAndBorder) {
  PaintedSkin skin(L"<Window><VerticalLayout bkcolor=\"#FF000000\"><Control bkcolor=\"#FFFF0000\" "
                   L"borderround=\"6,6\" bordersize=\"1\" bordercolor=\"#FF0000FF\" /></VerticalLayout></Window>",
                   SkinSize{10, 10});
  const CCanvas canvas = skin.Paint();
  EXPECT_EQ(canvas.PixelAt(0, 0), 0xFF000000u);  // outside the ellipse: the parent's black
  // As in the clip test, pixel (1,0) has its centre at 1.5, inside the ellipse's 1.34 inset on row
  // 0, and the one-pixel border covers it.
  EXPECT_EQ(canvas.PixelAt(1, 0), kBlue);        // border
  EXPECT_EQ(canvas.PixelAt(5, 5), kRed);
}

// Left and right ends of the non-transparent pixels in a band of rows.
std::pair<int, int> InkColumns(const CCanvas& canvas, int top, int bottom) {
  // If no pixel is inked, the result is {Width(), -1}. Any nonzero pixel counts, including
  // semi-transparent edges of text.
  int left = canvas.Width(), right = -1;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.PixelAt(x, y) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return {left, right};
}

TEST(ControlPainting, ButtonTextIsCentredUnlessAligned) {
  // Neither button sets a background, so the only nonzero pixels in each 20-row band are its text.
  PaintedSkin skin(L"<Window><VerticalLayout><Button text=\"OK\" height=\"20\" />"
                   L"<Button text=\"OK\" height=\"20\" align=\"left\" /></VerticalLayout></Window>",
                   SkinSize{100, 40});
  const CCanvas canvas = skin.Paint();
  const auto [left, right] = InkColumns(canvas, 0, 20);
  // Ink centred in a 100-wide row has left + right close to 99, and 3 pixels of slack are allowed
  // for glyph shapes.
  EXPECT_NEAR(left + right, 100, 3);
  EXPECT_LE(InkColumns(canvas, 20, 40).first, 2);
}

TEST(ControlPainting, MultiLineLabelTakesTheRestOfItsRow) {
  PaintedSkin skin(L"<Window><HorizontalLayout><Control width=\"50\" />"
                   L"<Label name=\"l\" multiline=\"true\" text=\"one two three four five six seven\" />"
                   L"<Control width=\"30\" /></HorizontalLayout></Window>",
                   SkinSize{200, 60});
  // The fixed 50 and 30 columns leave 200 - 80 = 120 for the label, so it spans x 50..170.
  EXPECT_EQ(skin.host.FindControl(L"l")->GetPos(), (SkinRect{50, 0, 170, 60}));
  const auto [left, right] = InkColumns(skin.Paint(), 0, 60);
  EXPECT_GE(left, 50);
  EXPECT_LT(right, 170);
  EXPECT_GT(right, 120);  // wrapped lines use the room they have
}

TEST(ControlPainting, PartialRepaintMatchesTheFullOneInsideTheDirtyArea) {
  SkinTest::UseEmbeddedArchive();
  PaintedSkin skin(L"mainWnd.xml", SkinSize{600, 400});
  const CCanvas full = skin.Paint();
  CCanvas partial(600, 400);
  // The odd fill colour marks pixels the partial paint must not touch.
  partial.Clear(0xFF123456);
  const SkinRect dirty{150, 180, 450, 300};
  skin.host.Paint(partial, dirty);
  // Every third pixel in each direction is sampled. ASSERT stops at the first mismatch instead of
  // reporting thousands.
  for (int y = 0; y < 400; y += 3) {
    for (int x = 0; x < 600; x += 3) {
      const bool inside = dirty.Contains(SkinPoint{x, y});
      ASSERT_EQ(partial.PixelAt(x, y), inside ? full.PixelAt(x, y) : 0xFF123456u) << x << "," << y;
    }
  }
}

TEST(ControlPainting, ScaledRepaintsReuseTheirImagesAndMatchTheFullPaint) {
  SkinTest::UseEmbeddedArchive();
  PaintedSkin skin(L"mainWnd.xml", SkinSize{600, 400});
  const CCanvas first = skin.Paint(1.5);
  // The first scaled paint must leave resampled images in the host's cache. Its byte count becomes
  // the baseline.
  EXPECT_GT(skin.host.ScaledImages().Bytes(), 0u);
  const size_t cached = skin.host.ScaledImages().Bytes();
  CCanvas partial(900, 600);
  partial.Clear(0xFF123456);
  const SkinRect dirty{151, 181, 449, 299};  // odd edges: 226.5 .. 673.5 pixels
  skin.host.Paint(partial, dirty, 1.5);
  EXPECT_EQ(skin.host.ScaledImages().Bytes(), cached);  // nothing resampled again
  // 181 * 1.5 = 271.5 and 299 * 1.5 = 448.5, so rows widen to 271..449, and columns 226.5..673.5
  // widen to 226..674.
  const SkinRect pixels{226, 271, 674, 449};           // the dirty area rounded outwards
  for (int y = 0; y < 600; y += 2) {
    for (int x = 0; x < 900; x += 2) {
      const bool inside = pixels.Contains(SkinPoint{x, y});
      ASSERT_EQ(partial.PixelAt(x, y), inside ? first.PixelAt(x, y) : 0xFF123456u) << x << "," << y;
    }
  }
}

TEST(ControlPainting, ScaleMultipliesGeometryAndScaleOneIsTheUnscaledPath) {
  PaintedSkin skin(L"<Window><HorizontalLayout bkcolor=\"#FF000000\"><Control width=\"3\" bkcolor=\"#FFFF0000\" />"
                   L"<Label text=\"Ab\" textcolor=\"#FFFFFFFF\" /></HorizontalLayout></Window>",
                   SkinSize{40, 20});
  const CCanvas one = skin.Paint(1.0);
  CCanvas unscaled(40, 20);
  skin.host.Paint(unscaled, SkinRect{0, 0, 40, 20});
  // Paint(1.0) and the call without a scale must agree on all 40 * 20 = 800 pixels.
  EXPECT_EQ(std::vector<uint32_t>(one.Pixels(), one.Pixels() + 800),
            std::vector<uint32_t>(unscaled.Pixels(), unscaled.Pixels() + 800));

  const CCanvas two = skin.Paint(2.0);
  // At scale 2 the 3-wide red control covers x 0..5 and all 40 rows, so (5,39) is red and (6,0) is
  // the black layout.
  EXPECT_EQ(two.PixelAt(5, 39), kRed);
  EXPECT_EQ(two.PixelAt(6, 0), 0xFF000000u);
  // Text rasterised at twice the size covers about twice the width.
  auto inkWidth = [](const CCanvas& canvas) {
    int left = canvas.Width(), right = -1;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        // Both backgrounds have a zero blue byte, so only the white text raises blue above 0x80.
        if ((canvas.PixelAt(x, y) & 0xFF) > 0x80) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return right - left + 1;
  };
  const int width1 = inkWidth(one), width2 = inkWidth(two);
  EXPECT_GT(width1, 5);
  EXPECT_NEAR(width2, 2 * width1, 3);
}

TEST(ControlPainting, SequenceFramesComeOnlyFromASingleIntegerPattern) {
  SkinTest::UseEmbeddedArchive();
  for (const auto& [pattern, drawn] : std::vector<std::pair<std::wstring, bool>>{
           {L"res\\mainWnd\\installBtnAnimate\\%.3d.png", true},
           {L"res\\mainWnd\\installBtnAnimate\\%s.png", false},
           {L"res\\mainWnd\\installBtnAnimate\\%.3d%n.png", false},
           {L"res\\mainWnd\\installBtnAnimate\\%.3d%d.png", false}}) {
    PaintedSkin skin(L"<Window><VerticalLayout><SequenceLabel name=\"s\" sequencebkimage=\"" + pattern +
                         L"\" sequencecount=\"25\" /></VerticalLayout></Window>",
                     SkinSize{200, 200});
    auto* label = static_cast<CSequenceLabelUI*>(skin.host.FindControl(L"s"));
    label->StartAnimation();
    ASSERT_FALSE(skin.host.Timers().empty());
    // One tick of the first registered timer moves the label onto a frame before the paint.
    skin.host.OnNativeTimer(skin.host.Timers().front().nativeId);
    const CCanvas canvas = skin.Paint();
    int inked = 0;
    // No background is set, so any nonzero pixel is ink from a sequence frame.
    for (int i = 0; i < 200 * 200; ++i) inked += canvas.Pixels()[i] != 0;
    // The failure message shows the pattern, narrowed one character at a time.
    EXPECT_EQ(inked > 0, drawn) << std::string(pattern.begin(), pattern.end());
  }
}

}  // namespace
}  // namespace SkinUI
