// An open menu over an owner-drawn list box: the popup hides only what it covers, the list's
// lines keep showing beside it, and the window's own picture under the popup stays whole, so
// nothing needs drawing again when the menu closes.
#include <cairo.h>

#include <cstdio>

#include "WindowFixture.h"

namespace platform::testing {
namespace {

constexpr int kListId = 5;
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

struct Picture {
  cairo_surface_t* surface = nullptr;
  ~Picture() {
    if (surface) cairo_surface_destroy(surface);
  }
  COLORREF at(int x, int y) const {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
};

HeadlessDisplay* shownDisplay = nullptr;
std::string shownPath;
bool captured = false;

// Runs inside the menu loop, which dispatches timer messages while the popup is up.
void captureWhileMenuOpen(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  captured = shownDisplay->saveScreenshot(0, shownPath);
}

class MenuOverlapTest : public WindowTest {};

TEST_F(MenuOverlapTest, AnOpenMenuHidesOnlyTheLinesItCovers) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300});
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 11, "&New");
  AppendMenu(file, MF_STRING, 12, "&Open");
  AppendMenu(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
  SetMenu(main, bar);
  recorder_.answer = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
      *result = TRUE;
      return true;
    }
    if (message != WM_DRAWITEM) return false;
    // Each line is a solid bar across the whole item, so any pixel of it tells.
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    HBRUSH ink = CreateSolidBrush(kInk);
    RECT line = item->rcItem;
    InflateRect(&line, 0, -2);
    FillRect(item->hDC, &line, ink);
    DeleteObject(ink);
    *result = TRUE;
    return true;
  };
  HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED, 10, 10, 360,
                           200, main, static_cast<HMENU>(kListId), 0, nullptr);
  ASSERT_NE(list, 0u);
  for (int i = 0; i < 3; ++i) SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(i + 1));
  runPendingMessages();

  // A point on the first line far right of where the popup opens, one under it, one on no line.
  POINT beside{340, 10}, under{30, 10}, blank{340, 150};
  auto onScreen = [&](POINT p) {
    ClientToScreen(list, &p);
    return p;
  };
  shownDisplay = display_;
  shownPath = (root_ / "open.png").string();
  captured = false;
  SetTimer(0, 0, 10, captureWhileMenuOpen);
  SendMessage(main, WM_SYSCOMMAND, SC_KEYMENU, 'f');
  ASSERT_TRUE(captured) << "the menu loop ran no timer while the popup was up";

  Picture open;
  open.surface = cairo_image_surface_create_from_png(shownPath.c_str());
  ASSERT_EQ(cairo_surface_status(open.surface), CAIRO_STATUS_SUCCESS);
  POINT b = onScreen(beside), u = onScreen(under), k = onScreen(blank);
  EXPECT_EQ(open.at(b.x, b.y), kInk) << "the line beside the popup";
  EXPECT_NE(open.at(u.x, u.y), kInk) << "the popup covers the start of the line";
  EXPECT_EQ(open.at(k.x, k.y), kPaper) << "below the lines the list is blank";

  // The window's own picture kept the line under the popup.
  cairo_surface_t* own = display_->image(main);
  ASSERT_NE(own, nullptr);
  Picture mine;
  mine.surface = cairo_surface_reference(own);
  RECT frame;
  GetWindowRect(main, &frame);
  EXPECT_EQ(mine.at(u.x - frame.left, u.y - frame.top), kInk);
}

}  // namespace
}  // namespace platform::testing
