// Drawing on a DC: brushes (system colours among them), pens, inversion, saved states, device
// capabilities and the stock objects.
#include <cairo.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "testing/FreshDisplay.h"
#include "windows.h"

namespace platform::gdi {
namespace {

// Draws through the GDI calls on a 64 by 64 cairo image and reads single pixels back. The fixture
// makes a new headless display, image and DC for each test and deletes the DC before it releases
// the image under it. Tests that need an origin, a clip or a printer's measures put a second DC
// over the same image, so what it draws is seen through the same pixel reader. Expected colours
// and edges are worked out by hand from the rectangles, whose right and bottom lie outside.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installFreshHeadlessDisplay();
    image_ = createImage(64, 64);
    dc_ = createDeviceContext(image_, DeviceSetup{});
  }
  void TearDown() override {
    DeleteDC(dc_);
    releaseImage(image_);
  }
  // Takes image pixels, with no DC origin applied, and doesn't check them: both must be 0 to 63.
  // The flush comes first because cairo may still hold drawing back from the image's memory. A
  // pixel is a 32-bit word with red in bits 16 to 23, while a COLORREF has red in its low byte, so
  // the channels are taken apart and packed again: blue 128 is 0x80 in the word and 0x800000 in
  // the result.
  COLORREF at(int x, int y) {
    cairo_surface_flush(image_);
    const unsigned char* data = cairo_image_surface_get_data(image_);
    uint32_t pixel =
        *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(image_) + x * 4);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  cairo_surface_t* image_ = nullptr;
  HDC dc_ = 0;
};

TEST_F(DrawingTest, FillFrameAndSystemColourBrushes) {
  RECT all{0, 0, 64, 64};
  // A system colour's index plus 1 stands in for a brush handle, so nothing is created or deleted
  // here.
  EXPECT_EQ(FillRect(dc_, &all, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)), 1);
  EXPECT_EQ(at(30, 30), RGB(0, 0, 128));
  RECT box{10, 10, 20, 20};
  // The frame is one pixel wide and lies inside the box: its edges are at 10 and 19, and the
  // middle keeps the blue below it.
  FrameRect(dc_, &box, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(at(10, 10), RGB(255, 255, 255));
  EXPECT_EQ(at(19, 19), RGB(255, 255, 255));
  EXPECT_EQ(at(20, 20), RGB(0, 0, 128)) << "right and bottom are outside";
  EXPECT_EQ(at(15, 15), RGB(0, 0, 128));
  EXPECT_EQ(FillRect(dc_, &all, 0x7FFFFFFF), 0) << "no such brush";
}

TEST_F(DrawingTest, InvertRectAndDrawFocusRectUndoThemselves) {
  RECT box{5, 5, 25, 25};
  FillRect(dc_, &box, GetStockObject(BLACK_BRUSH));
  // Each channel v becomes 255 - v, so a second call gives back the first colour: 0, 255, 0. The
  // focus rectangle is taken away by the same rule, by drawing it again.
  InvertRect(dc_, &box);
  EXPECT_EQ(at(10, 10), RGB(255, 255, 255));
  InvertRect(dc_, &box);
  EXPECT_EQ(at(10, 10), RGB(0, 0, 0));
  DrawFocusRect(dc_, &box);
  EXPECT_EQ(at(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(at(6, 5), RGB(0, 0, 0)) << "dotted";
  DrawFocusRect(dc_, &box);
  EXPECT_EQ(at(5, 5), RGB(0, 0, 0));
}

// Fills on a DC with an origin and a clip of two pieces stay inside the clip, in whole pixels.
TEST_F(DrawingTest, FillsKeepToTheClipAndTheOrigin) {
  Region clip(RECT{0, 0, 30, 64});
  clip.add(RECT{40, 10, 64, 20});
  // The origin moves logical coordinates, 0,0 landing on image pixel 3,2, but the clip is already
  // in image pixels and isn't moved.
  HDC shifted = createDeviceContext(image_, DeviceSetup{}, POINT{3, 2}, &clip);
  RECT wide{-10, 5, 70, 25};  // logical: image rows 7 to 26, past both sides
  HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
  FillRect(shifted, &wide, red);
  // In image pixels these are columns 13 to 14 of row 32, then 12 to 15 and 28 to 42 of row 33.
  // The clip's first piece ends before column 30 and its second has no row 33, so only 28 and 29
  // remain of the last one.
  fillSolidRects(shifted, {RECT{10, 30, 12, 31}, RECT{9, 31, 13, 32}, RECT{25, 31, 40, 32}}, RGB(0, 90, 0));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      COLORREF expected = RGB(255, 255, 255);
      if (y >= 7 && y < 27 && clip.contains(POINT{x, y})) expected = RGB(200, 10, 20);
      if (((y == 32 && x >= 13 && x < 15) || (y == 33 && x >= 12 && x < 16) ||
           (y == 33 && x >= 28 && x < 43)) &&
          clip.contains(POINT{x, y}))
        expected = RGB(0, 90, 0);
      ASSERT_EQ(at(x, y), expected) << x << "," << y;
    }
  }
  DeleteObject(red);
  DeleteDC(shifted);
}

// A focus frame on a DC with an origin and a clip of two pieces, over pixels of many colours:
// only the frame's dots inside the clip turn over, and a second frame gives back every pixel.
TEST_F(DrawingTest, DrawFocusRectInvertsOnlyItsDotsInsideTheClip) {
  // Eight stripes of eight columns, each in its own colour, so the inversion has to start from the
  // pixel that is there. As 255 is odd, no channel equals its own inverse, and a turned pixel
  // always differs from the one before.
  for (int i = 0; i < 8; ++i) {
    RECT stripe{i * 8, 0, i * 8 + 8, 64};
    HBRUSH brush = CreateSolidBrush(RGB(i * 30, 255 - i * 20, (i * 77) % 256));
    FillRect(dc_, &stripe, brush);
    DeleteObject(brush);
  }
  // Kept row by row: pixel x,y is at y * 64 + x.
  std::vector<COLORREF> before;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) before.push_back(at(x, y));
  Region clip(RECT{0, 0, 30, 64});
  clip.add(RECT{40, 10, 64, 20});
  const POINT origin{3, 2};
  HDC shifted = createDeviceContext(image_, DeviceSetup{}, origin, &clip);
  const RECT frame{-1, 4, 50, 21};  // logical; its left side lies off the image's left edge
  DrawFocusRect(shifted, &frame);
  // Works in logical coordinates, counting dots from the frame's left and top edges. The sides
  // start two rows below the top and stop before the bottom row, so no corner is counted by both a
  // row and a side.
  auto isDot = [&](int x, int y) {
    bool row = (y == frame.top || y == frame.bottom - 1) && x >= frame.left && x < frame.right &&
               (x - frame.left) % 2 == 0;
    bool side = (x == frame.left || x == frame.right - 1) && y >= frame.top + 2 && y < frame.bottom - 1 &&
                (y - frame.top) % 2 == 0;
    return row || side;
  };
  int turned = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      COLORREF was = before[y * 64 + x];
      // The frame is asked in logical coordinates and the clip in image pixels. Image pixel 4,6 is
      // logical 1,4: on the top row, two from the left edge, so it is a dot.
      bool inverted = isDot(x - origin.x, y - origin.y) && clip.contains(POINT{x, y});
      COLORREF expected =
          inverted ? RGB(255 - GetRValue(was), 255 - GetGValue(was), 255 - GetBValue(was)) : was;
      ASSERT_EQ(at(x, y), expected) << x << "," << y;
      turned += inverted;
    }
  }
  // Without visible dots the loop above would pass and prove nothing. Here 40 turn: 14 in each of
  // image rows 6 and 22, 7 down the left side, and 5 down the right side, the only ones in the
  // clip's second piece.
  EXPECT_GT(turned, 20) << "the frame crosses both pieces of the clip";
  DrawFocusRect(shifted, &frame);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(at(x, y), before[y * 64 + x]) << x << "," << y;
  // A frame as large as coordinates go draws only its visible dots and leaves the rest alone.
  const RECT huge{INT_MIN + 1, 10, INT_MAX, INT_MAX};
  // Neither this frame's width nor its right edge plus the origin fits an int. Image pixel 4,12 is
  // logical 1,10, on the top row and 2147483648 from the left edge, an even distance and so a dot.
  DrawFocusRect(shifted, &huge);
  EXPECT_NE(at(4, 12), before[12 * 64 + 4]) << "its top row crosses the image";
  DrawFocusRect(shifted, &huge);
  EXPECT_EQ(at(4, 12), before[12 * 64 + 4]);
  FillRect(shifted, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(at(4, 12), RGB(0, 0, 0)) << "a fill as large";
  EXPECT_EQ(at(4, 11), before[11 * 64 + 4]);
  DeleteDC(shifted);
}

TEST_F(DrawingTest, LinesLeaveOutTheirEndAndRectangleUsesPenAndBrush) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc_, red);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  MoveToEx(dc_, 2, 40, nullptr);
  LineTo(dc_, 12, 40);
  EXPECT_EQ(at(2, 40), RGB(255, 0, 0));
  EXPECT_EQ(at(11, 40), RGB(255, 0, 0));
  EXPECT_EQ(at(12, 40), RGB(255, 255, 255));
  // Selecting a brush leaves the red pen selected, so Rectangle draws its border in red and fills
  // the inside with grey.
  SelectObject(dc_, GetStockObject(LTGRAY_BRUSH));
  Rectangle(dc_, 30, 30, 40, 40);
  EXPECT_EQ(at(30, 30), RGB(255, 0, 0));
  EXPECT_EQ(at(35, 35), RGB(192, 192, 192));
  EXPECT_EQ(at(40, 40), RGB(255, 255, 255));
  // The old pen goes back first, since an object must not be deleted while a DC has it selected.
  SelectObject(dc_, old);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects stay";
  EXPECT_NE(GetStockObject(BLACK_PEN), 0u);
}

TEST_F(DrawingTest, SaveAndRestoreBringBackAttributesAndClip) {
  SetTextColor(dc_, RGB(1, 2, 3));
  int saved = SaveDC(dc_);
  // SaveDC returns the depth of the saved state, 1 for the first.
  EXPECT_EQ(saved, 1);
  SetTextColor(dc_, RGB(9, 9, 9));
  SetBkMode(dc_, TRANSPARENT);
  EXPECT_EQ(IntersectClipRect(dc_, 0, 0, 10, 10), 2);  // a simple region
  RECT all{0, 0, 64, 64};
  FillRect(dc_, &all, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(at(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(at(20, 20), RGB(255, 255, 255)) << "clipped";
  // -1 names the state saved last. Restoring it uses it up, which is why level 1 can't be restored
  // further down.
  EXPECT_TRUE(RestoreDC(dc_, -1));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  FillRect(dc_, &all, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(at(20, 20), RGB(0, 0, 0));
  EXPECT_FALSE(RestoreDC(dc_, 1)) << "nothing saved any more";
}

TEST_F(DrawingTest, ExtTextOutOpaqueFillsItsRectangle) {
  SetBkColor(dc_, RGB(0, 0, 128));
  RECT cell{0, 0, 64, 20};
  // The text is empty, so the filled cell comes from ETO_OPAQUE and the background colour alone.
  EXPECT_TRUE(ExtTextOut(dc_, 2, 2, ETO_OPAQUE | ETO_CLIPPED, &cell, "", 0, nullptr));
  EXPECT_EQ(at(60, 18), RGB(0, 0, 128));
  EXPECT_EQ(at(60, 30), RGB(255, 255, 255));
}

TEST_F(DrawingTest, DeviceCapsAnswerTheScreenAndAPrinterSetup) {
  HDC screen = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  ReleaseDC(0, screen);
  // The paper's answers come from this setup and not from the 64 by 64 image below it.
  DeviceSetup printer;
  printer.dotsPerInchX = printer.dotsPerInchY = 72;
  printer.technology = DT_RASPRINTER;
  printer.width = 612;
  printer.height = 792;
  printer.pixelAligned = false;
  HDC paper = createDeviceContext(image_, printer);
  EXPECT_EQ(GetDeviceCaps(paper, LOGPIXELSY), 72);
  EXPECT_EQ(GetDeviceCaps(paper, HORZRES), 612);
  // 612 dots at 72 to the inch are 8.5 inches or 215.9 mm, cut to whole millimetres and not
  // rounded.
  EXPECT_EQ(GetDeviceCaps(paper, HORZSIZE), 215);
  TEXTMETRIC tm;
  GetTextMetrics(paper, &tm);
  // 16 pixels at 96 to the inch are a sixth of an inch, which is 12 dots at 72.
  EXPECT_EQ(tm.tmHeight, 12) << "the system font keeps its size in inches";
  bool released = false;
  // The hook writes to a local variable, so the DC has to be deleted before the test returns.
  setReleaseHook(paper, [&] { released = true; });
  EXPECT_TRUE(DeleteDC(paper));
  EXPECT_TRUE(released);
  EXPECT_FALSE(DeleteDC(paper));
  EXPECT_EQ(GetDeviceCaps(paper, LOGPIXELSY), 0);
}

TEST_F(DrawingTest, PaintingForeverKeepsHandlesInTheSixteenBitRange) {
  // Messages such as WM_COMMAND carry a window in 16 bits: DCs and brushes made and freed in
  // every paint must not use the numbers up.
  for (int i = 0; i < 70000; ++i) {
    // 70000 rounds are more than the numbers below 0x10000, so the loop can pass only when freed
    // handles are given out again.
    HDC dc = createDeviceContext(image_, DeviceSetup{});
    HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
    ASSERT_LT(dc, 0x10000u);
    ASSERT_LT(brush, 0x10000u);
    DeleteObject(brush);
    DeleteDC(dc);
  }
}

TEST_F(DrawingTest, RectHelpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 10);
  RECT far{30, 30, 40, 40};
  // r still holds the overlap found above, so the empty result shows that a miss clears it.
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r.right, 20);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  // Each side moves outwards, giving -2,-3,12,13. The offset below then shifts that to 0,0,14,16,
  // which is larger than the rectangle a was at first.
  InflateRect(&a, 2, 3);
  EXPECT_EQ(a.left, -2);
  EXPECT_EQ(a.bottom, 13);
  OffsetRect(&a, 2, 3);
  EXPECT_EQ(a.left, 0);
  EXPECT_TRUE(EqualRect(&a, &a));
}

}  // namespace
}  // namespace platform::gdi
