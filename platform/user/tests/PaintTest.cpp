// Painting: children are clipped out of their parent and, with WS_CLIPSIBLINGS, siblings out of
// the ones below them; the class brush erases, and what is drawn reaches the display.
#include <cairo.h>

#include <map>

#include "WindowFixture.h"

namespace platform::testing {
namespace {

// Fixture in which recorder windows fill their client area with one colour from colours_, and the
// result is read back from the display's image. A test creates windows, sets the colours, runs the
// pending messages so that WM_PAINT is handled, and only then probes points with shownAt().
class PaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    recorder_.answer = [this](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
      if (message != WM_PAINT) return false;
      PAINTSTRUCT ps;
      // The fill below covers the whole client area without regard to other windows. What keeps it
      // off children and siblings is the clipping of this device context, which is the behaviour
      // under test.
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      // A window without an entry is added with colour 0 and paints black, so a forgotten colour
      // shows up as a wrong pixel.
      HBRUSH brush = CreateSolidBrush(colours_[window]);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &ps);
      ++paints_[window];
      *result = 0;
      return true;
    };
  }

  // The colour the display shows at a point of a window's client area.
  COLORREF shownAt(HWND window, int x, int y) {
    // The display keeps one image for each top-level window, starting at the corner of its frame.
    // A client point is therefore taken to screen coordinates first and then made relative to that
    // frame. The point must lie inside the top-level window, as the offset is used unchecked.
    HWND top = topLevelOf(window);
    POINT p{x, y};
    ClientToScreen(window, &p);
    RECT frame;
    GetWindowRect(top, &frame);
    cairo_surface_t* image = display_->image(top);
    // RGB() leaves the top byte zero, so this value equals no real colour and a missing image
    // fails the comparison.
    if (!image) return 0xFFFFFFFF;
    // Cairo asks for a flush before the pixel memory is read directly; without it, pending drawing
    // might not be there yet.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    // Four bytes make a pixel and stride bytes a row. With the frame at 100, 50 and the point at
    // 120, 80, this reads row 30, 80 bytes in.
    uint32_t pixel =
        *reinterpret_cast<const uint32_t*>(data + (p.y - frame.top) * stride + (p.x - frame.left) * 4);
    // The image holds red in bits 16 to 23, while a COLORREF holds it in the low byte: 0x00FF0000
    // in the image becomes 0x000000FF.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }

  std::map<HWND, COLORREF> colours_;
  // Counts handled WM_PAINT messages. Reading with [] adds an entry, so a check that a window was
  // not painted at all uses count().
  std::map<HWND, int> paints_;
};

TEST_F(PaintTest, AParentsPaintingLeavesItsChildrenAndSiblingsKeepTheirOrder) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  const DWORD clipped = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND upper = child(main, 1, RECT{10, 10, 110, 110}, clipped);  // created first: above its later siblings
  HWND lower = child(main, 2, RECT{60, 60, 160, 160}, clipped);
  HWND inner = child(upper, 3, RECT{10, 10, 30, 30});
  colours_ = {
      {main, RGB(255, 0, 0)}, {upper, RGB(0, 0, 255)}, {lower, RGB(0, 128, 0)}, {inner, RGB(255, 255, 0)}};
  runPendingMessages();
  struct Probe {
    const char* where;
    HWND window;
    int x, y;
    COLORREF expected;
  };
  // Points are in the client area of the window named. Point 10, 10 of lower is 70, 70 in main,
  // inside upper's 10 to 110, so blue is expected; 90, 90 is 150, 150 in main, outside upper, so
  // green shows.
  const Probe probes[] = {
      {"parent's own area", main, 5, 5, RGB(255, 0, 0)},
      {"upper child", upper, 50, 5, RGB(0, 0, 255)},
      {"overlap shows the upper sibling", lower, 10, 10, RGB(0, 0, 255)},
      {"lower sibling outside the overlap", lower, 90, 90, RGB(0, 128, 0)},
      {"grandchild", inner, 5, 5, RGB(255, 255, 0)},
  };
  for (const Probe& p : probes) EXPECT_EQ(shownAt(p.window, p.x, p.y), p.expected) << p.where;
  // The second round repaints the parent alone. The same probes must still hold, which fails if
  // main's fill runs over its children.
  paints_.clear();
  InvalidateRect(main, nullptr, TRUE);
  runPendingMessages();
  EXPECT_EQ(paints_[main], 1);
  EXPECT_EQ(paints_.count(upper), 0u) << "the parent's invalidation is its own";
  for (const Probe& p : probes) EXPECT_EQ(shownAt(p.window, p.x, p.y), p.expected) << "after: " << p.where;
}

TEST_F(PaintTest, WithoutClipSiblingsTheSiblingPaintedLaterShowsInTheOverlap) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND upper = child(main, 1, RECT{10, 10, 110, 110});
  HWND lower = child(main, 2, RECT{60, 60, 160, 160});
  colours_ = {{main, RGB(255, 0, 0)}, {upper, RGB(0, 0, 255)}, {lower, RGB(0, 128, 0)}};
  runPendingMessages();
  EXPECT_EQ(shownAt(lower, 10, 10), RGB(0, 128, 0))
      << "the upper sibling paints first, the lower one over it";
  // Only upper is invalid now. Nothing clips it against its sibling, so its fill covers the
  // overlap and lower is not asked to draw again.
  InvalidateRect(upper, nullptr, TRUE);
  runPendingMessages();
  EXPECT_EQ(shownAt(lower, 10, 10), RGB(0, 0, 255)) << "drawn again alone, the upper one shows";
  EXPECT_EQ(shownAt(lower, 90, 90), RGB(0, 128, 0));
  // Clipping is the window's own choice: the lower one with the style stays off the upper one.
  SetWindowLong(lower, GWL_STYLE, GetWindowLong(lower, GWL_STYLE) | WS_CLIPSIBLINGS);
  // With the style set, lower's fill leaves out the area of upper above it, and the blue from the
  // previous step stays.
  InvalidateRect(lower, nullptr, TRUE);
  runPendingMessages();
  EXPECT_EQ(shownAt(lower, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(shownAt(lower, 90, 90), RGB(0, 128, 0));
}

TEST_F(PaintTest, RaisingASiblingShowsItOverTheOthers) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  const DWORD clipped = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND upper = child(main, 1, RECT{10, 10, 110, 110}, clipped);
  HWND lower = child(main, 2, RECT{60, 60, 160, 160}, clipped);
  colours_ = {{main, RGB(255, 0, 0)}, {upper, RGB(0, 0, 255)}, {lower, RGB(0, 128, 0)}};
  runPendingMessages();
  ASSERT_EQ(shownAt(lower, 10, 10), RGB(0, 0, 255));
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // GW_CHILD gives the topmost child, which shows that the order itself changed before a pixel is
  // looked at.
  EXPECT_EQ(GetWindow(main, GW_CHILD), lower);
  runPendingMessages();
  EXPECT_EQ(shownAt(lower, 10, 10), RGB(0, 128, 0));
  SetWindowPos(lower, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  runPendingMessages();
  EXPECT_EQ(shownAt(lower, 10, 10), RGB(0, 0, 255));
}

TEST_F(PaintTest, MovingAChildRepaintsItAndWhatItUncovers) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND box = child(main, 1, RECT{10, 10, 60, 60});
  colours_ = {{main, RGB(255, 0, 0)}, {box, RGB(0, 0, 255)}};
  runPendingMessages();
  // The box leaves 10 to 60 for 100 to 150. Although the last argument asks for no repaint, both
  // the old and the new place are expected to be right after the next run of messages.
  MoveWindow(box, 100, 10, 50, 50, FALSE);
  runPendingMessages();
  EXPECT_EQ(shownAt(main, 20, 20), RGB(255, 0, 0)) << "the old place shows the parent again";
  EXPECT_EQ(shownAt(main, 120, 20), RGB(0, 0, 255));
  ShowWindow(box, SW_HIDE);
  runPendingMessages();
  EXPECT_EQ(shownAt(main, 120, 20), RGB(255, 0, 0));
}

// Answering WM_ERASEBKGND with nonzero says the background is done, so the pixels already there
// remain. WM_PAINT goes to DefWindowProc, which validates the window, and the class has no brush
// to draw with.
LRESULT hollowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;  // draws nothing at all, like a frame's inside
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(PaintTest, AChildWithoutBrushShowsItsParentThroughWhereverItMoves) {
  WNDCLASS wc{};
  wc.lpfnWndProc = hollowProcedure;
  wc.lpszClassName = "Hollow";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND solid = child(main, 1, RECT{10, 10, 110, 60});
  HWND hollow = CreateWindow("Hollow", "", WS_CHILD | WS_VISIBLE, 10, 100, 100, 50, main,
                             static_cast<HMENU>(2), 0, nullptr);
  colours_ = {{main, RGB(255, 0, 0)}, {solid, RGB(0, 0, 255)}};
  runPendingMessages();
  const COLORREF background = GetSysColor(COLOR_WINDOW);  // the parent's class brush erases
  // The expected colour is that of the parent's brush, not the red main fills with in WM_PAINT,
  // since that fill is clipped out of the child.
  EXPECT_EQ(shownAt(hollow, 50, 25), background);
  // The hollow child takes the place of the solid one, as the calculator's bars move up when
  // the tape goes.
  DestroyWindow(solid);
  // The new place is exactly the one solid had, 10, 10 to 110, 60. The hollow child draws nothing
  // itself, so blue would remain unless the parent's background is restored beneath it.
  MoveWindow(hollow, 10, 10, 100, 50, FALSE);
  runPendingMessages();
  EXPECT_EQ(shownAt(hollow, 50, 25), background) << "not the blue the solid child left there";
}

TEST_F(PaintTest, EraseUsesTheClassBrushAndSystemColourBrushes) {
  recorder_.answer = nullptr;  // DefWindowProc paints: erase only
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  runPendingMessages();
  EXPECT_EQ(shownAt(main, 50, 50), GetSysColor(COLOR_WINDOW));
  PAINTSTRUCT ps;
  InvalidateRect(main, nullptr, TRUE);
  // Cleared right before BeginPaint, so an erase message found afterwards came from that call.
  recorder_.log.clear();
  HDC dc = BeginPaint(main, &ps);
  EXPECT_NE(dc, 0u);
  EXPECT_FALSE(ps.fErase) << "DefWindowProc erased";
  EXPECT_NE(last(WM_ERASEBKGND), nullptr);
  EXPECT_EQ(last(WM_NCPAINT), nullptr) << "the frame was not invalid, so it is not painted again";
  EndPaint(main, &ps);
}

TEST_F(PaintTest, GetUpdateRectAndValidateRect) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  runPendingMessages();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(main, &r, FALSE));
  RECT a{10, 10, 20, 20};
  RECT b{30, 5, 40, 15};
  InvalidateRect(main, &a, FALSE);
  InvalidateRect(main, &b, FALSE);
  // The update rectangle is the smallest one around both areas: left min(10, 30) = 10, top min(10,
  // 5) = 5, right max(20, 40) = 40, bottom max(20, 15) = 20.
  EXPECT_TRUE(GetUpdateRect(main, &r, FALSE));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 20);
  ValidateRect(main, nullptr);
  EXPECT_FALSE(GetUpdateRect(main, &r, FALSE));
  MSG msg;
  // WM_PAINT comes from a window being invalid rather than from a stored message, so validating
  // takes it away too.
  EXPECT_FALSE(PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

}  // namespace
}  // namespace platform::testing
