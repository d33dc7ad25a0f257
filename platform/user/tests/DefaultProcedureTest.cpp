// What DefWindowProc answers and does: the fixed answers, closing, the system commands, and the
// frame gestures of a display that draws frames (caption drag, minimize box, menu bar click).
#include <cairo.h>

#include <set>

#include "WindowFixture.h"

namespace platform::testing {
namespace {

using DefaultProcedureTest = WindowTest;

TEST_F(DefaultProcedureTest, FixedAnswers) {
  HWND w = topLevel("Answers");
  struct Case {
    UINT message;
    LRESULT expected;
  };
  // For the two list box messages, -1 leaves the key to the list box's own handling. 0 for
  // WM_GETDLGCODE claims no keys from the dialog.
  const Case cases[] = {
      {WM_CHARTOITEM, -1},
      {WM_VKEYTOITEM, -1},
      {WM_GETDLGCODE, 0},
      {WM_MOUSEACTIVATE, 1 /* MA_ACTIVATE */},
  };
  for (const Case& c : cases) EXPECT_EQ(DefWindowProc(w, c.message, 0, 0), c.expected) << c.message;
  HDC dc = GetDC(w);
  // The answer is a colour index plus one in place of a brush handle, which keeps 0 free for no
  // brush. The text colour is not part of the answer; it is set in the DC.
  EXPECT_EQ(DefWindowProc(w, WM_CTLCOLOR, dc, 0), COLOR_WINDOW + 1);
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  ReleaseDC(w, dc);
}

// Both routes must pass through WM_CLOSE. In the second pass the test sends only SC_CLOSE to an
// emptied log, so the WM_CLOSE found there was made by the default procedure.
TEST_F(DefaultProcedureTest, CloseAndTheSystemCloseCommandDestroyTheWindow) {
  for (bool bySystemCommand : {false, true}) {
    HWND w = topLevel("Close", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    recorder_.log.clear();
    if (bySystemCommand)
      SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_NE(last(WM_CLOSE), nullptr);
  }
}

TEST_F(DefaultProcedureTest, MinimizeAndRestoreCommands) {
  HWND w = topLevel("Icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
  // The display keeps its own state for the window, and minimizing has to reach it as well as
  // IsIconic.
  EXPECT_TRUE(display_->window(w)->minimized);
  SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(w));
}

TEST_F(DefaultProcedureTest, FrameGesturesOfADisplayThatDrawsFrames) {
  HWND w = topLevel("Gestures", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
  runPendingMessages();
  int frame = GetSystemMetrics(SM_CXFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  // Drag the caption by 30, 20.
  POINT grip{150, frame + caption / 2};
  display_->feedMouse(w, WM_LBUTTONDOWN, grip, MK_LBUTTON);
  runPendingMessages();
  display_->feedMouse(w, WM_MOUSEMOVE, POINT{grip.x + 30, grip.y + 20}, MK_LBUTTON);
  // Points are relative to the frame where it is: the pointer has moved with the window.
  display_->feedMouse(w, WM_LBUTTONUP, grip);
  runPendingMessages();
  // The frame began at 100, 100 and was 300 wide, so the drag must leave it at 130, 120 with the
  // same width.
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 300) << "a move keeps the size";
  // The minimize box at the caption's right end (a maximize box stands right of it).
  int box = GetSystemMetrics(SM_CXSIZE);
  // Counted from the right edge: the frame, the whole maximize box, one pixel between, then half a
  // box to reach the middle. With a frame of 4 and boxes of 18 that is 300 - 4 - 18 - 1 - 9 = 268.
  // The earlier move does not matter, as the point is relative to the frame.
  POINT minimize{300 - frame - box - 1 - box / 2, frame + caption / 2};
  display_->feedClick(w, minimize);
  runPendingMessages();
  EXPECT_TRUE(IsIconic(w));
}

// The colours of a window's presented image (of a part of it), each counted once.
std::set<COLORREF> coloursOf(cairo_surface_t* image, RECT part = {0, 0, 1 << 16, 1 << 16}) {
  std::set<COLORREF> colours;
  if (!image) return colours;
  // Cairo may hold back drawing; it must be flushed before the pixels are read from memory.
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int y = std::max(0, int(part.top));
       y < std::min(cairo_image_surface_get_height(image), int(part.bottom)); ++y) {
    for (int x = std::max(0, int(part.left));
         x < std::min(cairo_image_surface_get_width(image), int(part.right)); ++x) {
      // A row is stride bytes long, which can be more than its width times 4. The pixel has red in
      // bits 16 to 23 while a COLORREF has it lowest, so 0x00FF8000 becomes RGB(255, 128, 0). The
      // top byte is ignored.
      uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      colours.insert(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
    }
  }
  return colours;
}

TEST_F(DefaultProcedureTest, MinimizedWindowsAreIconsInARowThatADoubleClickRestores) {
  RECT places[] = {{100, 100, 400, 300}, {150, 120, 350, 260}};
  HWND windows[2];
  for (int i = 0; i < 2; ++i) {
    windows[i] = topLevel(i ? "Second" : "First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, places[i]);
    // The child gives the window something besides its own background that could wrongly stay
    // behind in the icon's picture.
    child(windows[i], 1, RECT{0, 0, 200, 100});
  }
  runPendingMessages();
  RECT screen = display_->screenRect();
  RECT icons[2];
  for (int i = 0; i < 2; ++i) {
    SendMessage(windows[i], WM_SYSCOMMAND, SC_MINIMIZE, 0);
    runPendingMessages();
    ASSERT_TRUE(IsIconic(windows[i]));
    GetWindowRect(windows[i], &icons[i]);
    EXPECT_LT(screen.bottom - icons[i].bottom, GetSystemMetrics(SM_CYICON)) << "at the bottom of the screen";
    EXPECT_GT(icons[i].bottom - icons[i].top, GetSystemMetrics(SM_CYICON)) << "room for the title below";
    // The desktop's colour around the title's letters; nothing of the window's white client
    // or of its child is left in the picture.
    std::set<COLORREF> colours = coloursOf(display_->image(windows[i]));
    EXPECT_TRUE(colours.count(GetSysColor(COLOR_BACKGROUND)));
    EXPECT_TRUE(colours.count(GetSysColor(COLOR_WINDOWTEXT))) << "the title is written";
    EXPECT_FALSE(colours.count(RGB(255, 255, 255)));
  }
  EXPECT_GE(icons[1].left, icons[0].right) << "the second icon takes the next place";
  EXPECT_EQ(icons[1].bottom, icons[0].bottom);

  // Relative to the icon's frame, halfway across and just below its top edge. The same point is
  // clicked twice in a row so that the pair counts as a double click.
  POINT onIcon{(icons[0].right - icons[0].left) / 2, 4};
  display_->feedClick(windows[0], onIcon);
  display_->feedClick(windows[0], onIcon);
  runPendingMessages();
  EXPECT_FALSE(IsIconic(windows[0]));
  RECT restored{};
  GetWindowRect(windows[0], &restored);
  EXPECT_TRUE(EqualRect(&restored, &places[0]));
  RECT client{};
  GetClientRect(windows[0], &client);
  // ClientToScreen converts one point, so the rectangle goes through as two: left and top, then
  // right and bottom, which lie next to each other in a RECT. Subtracting the frame's corner
  // afterwards gives positions in the image, which starts at the frame and not at the client area.
  ClientToScreen(windows[0], reinterpret_cast<POINT*>(&client.left));
  ClientToScreen(windows[0], reinterpret_cast<POINT*>(&client.right));
  OffsetRect(&client, -restored.left, -restored.top);
  EXPECT_FALSE(coloursOf(display_->image(windows[0]), client).count(GetSysColor(COLOR_BACKGROUND)))
      << "the client area and its child are painted again over the icon";
  EXPECT_TRUE(IsIconic(windows[1]));
}

TEST_F(DefaultProcedureTest, HitTestsNameThePartsOfTheFrame) {
  // With the window at 0, 0 a point in the frame is also the screen point that WM_NCHITTEST
  // expects, so the table needs no conversion.
  HWND w = topLevel("Hits", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  int frame = GetSystemMetrics(SM_CXFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  int box = GetSystemMetrics(SM_CXSIZE);
  struct Case {
    POINT at;
    LRESULT expected;
  };
  // The window covers x 0 to 299 and y 0 to 199. So 299, 199 is the last pixel of its corner, and
  // 400, 100 lies outside.
  const Case cases[] = {
      {{150, 100}, HTCLIENT},
      {{150, frame + caption / 2}, HTCAPTION},
      {{frame + box / 2, frame + caption / 2}, HTSYSMENU},
      {{300 - frame - box / 2, frame + caption / 2}, HTMAXBUTTON},
      {{300 - frame - box - 1 - box / 2, frame + caption / 2}, HTMINBUTTON},
      {{1, 100}, HTLEFT},
      {{298, 100}, HTRIGHT},
      {{150, 198}, HTBOTTOM},
      {{1, 1}, HTTOPLEFT},
      {{299, 199}, HTBOTTOMRIGHT},
      {{400, 100}, HTNOWHERE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.expected)
        << c.at.x << "," << c.at.y;
}

}  // namespace
}  // namespace platform::testing
