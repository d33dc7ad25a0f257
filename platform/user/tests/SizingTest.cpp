// The WM_GETMINMAXINFO limits on every size change of a top-level window, and the agreement of
// AdjustWindowRect, GetSystemMetrics and the client area the frame leaves.
#include "WindowFixture.h"

namespace platform::testing {
namespace {

// Sends size changes to a recorder window by three routes, namely API calls, a frame reported by
// the display and a mouse drag on the corner, and checks that the frame ends within the track
// sizes the window's procedure answers. Input fed to the display takes effect when
// runPendingMessages dispatches it, so results are read after that call. The other tests tie
// AdjustWindowRect, the client area and the system metrics together, at the default density and at
// twice that, and follow the topmost flag to the display and the z-order.
class SizingTest : public WindowTest {
 protected:
  // A window that may be 200 to 400 wide and 120 to 300 tall, like the calculator's limits.
  HWND limited() {
    // The hook is in place before the window exists, so a query sent during creation gets the same
    // limits. Other messages return false and go on to DefWindowProc.
    recorder_.answer = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
      if (message != WM_GETMINMAXINFO) return false;
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{200, 120};
      info->ptMaxTrackSize = POINT{400, 300};
      *result = 0;
      return true;
    };
    // Starts at 300 by 200, inside both limits, so any clamping seen later comes from the change
    // under test.
    return topLevel("Limited", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 310, 210});
  }

  // Measures the whole frame, which is what the track sizes limit, not the client area.
  SIZE sizeOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
};

TEST_F(SizingTest, EverySizeChangeIsClampedToTheLimits) {
  HWND w = limited();
  struct Case {
    const char* how;
    int cx, cy;
    SIZE expected;
  };
  // The last case shows that the sides are independent: width 100 rises to 200, while height 250
  // already lies between 120 and 300 and stays.
  const Case cases[] = {
      {"zero by zero gives the minimum", 0, 0, {200, 120}},
      {"too large gives the maximum", 1000, 1000, {400, 300}},
      {"within stays", 250, 150, {250, 150}},
      {"each side on its own", 100, 250, {200, 250}},
  };
  for (const Case& c : cases) {
    // SWP_NOMOVE makes the zero position meaningless. The window is reused, so each case starts
    // from the size the one before it left.
    SetWindowPos(w, 0, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SIZE got = sizeOf(w);
    EXPECT_EQ(got.cx, c.expected.cx) << c.how;
    EXPECT_EQ(got.cy, c.expected.cy) << c.how;
  }
  MoveWindow(w, 0, 0, 10, 10, FALSE);
  EXPECT_EQ(sizeOf(w).cx, 200) << "MoveWindow is clamped too";
}

TEST_F(SizingTest, FrameDragFromTheDisplayIsClampedAndAnswered) {
  HWND w = limited();
  runPendingMessages();
  // Asks for 5 by 5 at (30,40). The position is kept and only the size grows, so the right and
  // bottom edges land at 230 and 160.
  display_->feedFrame(w, RECT{30, 40, 35, 45});
  runPendingMessages();
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 120);
  const TopLevelWindow* shown = display_->window(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(EqualRect(&shown->frame, &r)) << "the display hears the clamped frame";
  EXPECT_EQ(shown->minTrack.x, 200);
  EXPECT_EQ(shown->maxTrack.y, 300);
}

TEST_F(SizingTest, DraggingTheFrameCornerWithTheMouseIsClamped) {
  HWND w = limited();
  runPendingMessages();
  RECT before;
  GetWindowRect(w, &before);
  // For the 300 by 200 window this is (299,199): right and bottom are exclusive, so one less is
  // the last pixel of the sizing corner.
  POINT corner{before.right - before.left - 1, before.bottom - before.top - 1};  // frame coordinates
  display_->feedMouse(w, WM_MOUSEMOVE, corner);
  display_->feedMouse(w, WM_LBUTTONDOWN, corner, MK_LBUTTON);
  runPendingMessages();
  // Goes to (-201,-301), which unclamped would mean a width of 300 - 500 = -200.
  display_->feedMouse(w, WM_MOUSEMOVE, POINT{corner.x - 500, corner.y - 500}, MK_LBUTTON);
  display_->feedMouse(w, WM_LBUTTONUP, POINT{corner.x - 500, corner.y - 500});
  runPendingMessages();
  SIZE got = sizeOf(w);
  EXPECT_EQ(got.cx, 200);
  EXPECT_EQ(got.cy, 120);
  RECT after;
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left) << "the opposite corner stays";
  EXPECT_EQ(after.top, before.top);
}

TEST_F(SizingTest, AdjustWindowRectAgreesWithTheClientAreaOfEveryFrame) {
  struct Case {
    const char* name;
    DWORD style;
  };
  const Case cases[] = {
      {"sizable with caption", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX},
      {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
      {"border only", WS_POPUP | WS_BORDER},
      {"bare popup", WS_POPUP},
  };
  for (const Case& c : cases) {
    // AdjustWindowRect grows this client rectangle outwards, so left and top become zero or
    // negative and the differences give the window size to create.
    RECT wanted{0, 0, 232, 150};
    ASSERT_TRUE(AdjustWindowRect(&wanted, c.style, FALSE));
    HWND w = topLevel(c.name, c.style, RECT{0, 0, wanted.right - wanted.left, wanted.bottom - wanted.top});
    ASSERT_NE(w, 0u) << c.name;
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 232) << c.name;
    EXPECT_EQ(client.bottom, 150) << c.name;
    // The window sits at the screen's (0,0), so its client origin on the screen is exactly the
    // thickness of the left and top frame.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, -wanted.left) << c.name;
    EXPECT_EQ(origin.y, -wanted.top) << c.name;
    DestroyWindow(w);
  }
  // Starting from an empty rectangle leaves just the frame itself; the TRUE adds the menu line to
  // the top.
  RECT sizable{0, 0, 0, 0};
  AdjustWindowRect(&sizable, WS_CAPTION | WS_THICKFRAME, TRUE);
  EXPECT_EQ(-sizable.left, GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(-sizable.top,
            GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
}

TEST_F(SizingTest, HeadlessMetricsAreThoseOfWindows31) {
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
  EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
}

TEST_F(SizingTest, ADenseScreenScalesTheBaseUnitsAndFrames) {
  // 192 is twice the default 96 dots per inch, so each value is double that of the test above,
  // such as a caption of 40 for 20. The new display replaces the one SetUp stored in display_,
  // which this test leaves alone.
  installFreshHeadlessDisplay(192);
  EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 16);
  EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 40);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 8);
}

TEST_F(SizingTest, TopmostReachesTheDisplayAndTheZOrder) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = topLevel("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // The desktop's first child is the top of the z-order, here the window made last.
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), b);
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(display_->window(a)->topmost);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), a);
  SetActiveWindow(b);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), a) << "a topmost window stays above an active one";
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(display_->window(a)->topmost);
}

}  // namespace
}  // namespace platform::testing
