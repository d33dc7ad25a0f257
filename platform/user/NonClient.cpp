// The non-client area: where frame, caption, menu bar and client lie (WM_NCCALCSIZE), how they
// look in Windows 3.1 on displays that leave the drawing of frames to us (WM_NCPAINT), and what
// a point on them means (WM_NCHITTEST). Supports sizable, dialog and thin frames, the caption
// with system-menu, minimize and maximize boxes, and a menu bar; no scroll bars.
#include <algorithm>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/MenuBar.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {
namespace {

bool hasCaption(const Window& w) {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a
  // test for non-zero would give every thin-bordered window a caption.
  return (w.style & WS_CAPTION) == WS_CAPTION;
}

// Where the parts of a window lie, measured from its top-left corner. Painting and hit testing
// both take it from layoutOf, so a click lands on what was drawn.
struct Layout {
  int thickness = 0;
  RECT caption{};  // window coordinates; empty without caption
  RECT bar{};      // menu bar
  RECT client{};
};

// Stacks the parts from the top down, y being the first row still free. With a frame of 4, a
// caption of 20 and a bar of 18, a window of 200 by 100 gets its caption at rows 4 to 24, its bar
// at 24 to 42 and its client at {4, 42, 196, 96}.
Layout layoutOf(const Window& w, int width, int height) {
  Layout layout;
  bool topLevel = !w.isChild();
  // A minimized window has no frame, caption or bar: these stay empty and the client covers
  // everything.
  if (w.minimized) {
    layout.client = RECT{0, 0, width, height};
    return layout;
  }
  int t = frameThickness(w.style, topLevel);
  layout.thickness = t;
  int y = t;
  if (hasCaption(w)) {
    int c = GetSystemMetrics(SM_CYCAPTION);
    layout.caption = RECT{t, t, width - t, t + c};
    y += c;
  }
  if (topLevel) {
    int m = menuBarHeightFor(w, width - 2 * t);
    if (m > 0) {
      layout.bar = RECT{t, y, width - t, y + m};
      y += m;
    }
  }
  // In a window smaller than its frame the client becomes empty, never inverted: width 6 with a
  // frame of 4 gives left 4 and right 4, not 2.
  layout.client = RECT{t, y, std::max(t, width - t), std::max(y, height - t)};
  return layout;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  gdi::fillSolid(dc, r, colour);
}

// Draws count nested rings of one pixel, working inwards on its own copy of r. It stops early once
// the rectangle is used up, and a count of zero draws nothing.
void frameLines(HDC dc, RECT r, int count, COLORREF colour) {
  for (int i = 0; i < count && r.right > r.left && r.bottom > r.top; ++i) {
    fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, colour);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
    InflateRect(&r, -1, -1);
  }
}

// A raised caption button of Windows 3.1 with a triangle pointing up or down.
void paintBoxButton(HDC dc, const RECT& box, bool pointsUp) {
  fill(dc, box, GetSysColor(COLOR_BTNFACE));
  int width = box.right - box.left;
  int height = box.bottom - box.top;
  fill(dc, RECT{box.left, box.top, box.right - 1, box.top + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
  fill(dc, RECT{box.left, box.top, box.left + 1, box.bottom - 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
  fill(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom}, GetSysColor(COLOR_BTNSHADOW));
  fill(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, GetSysColor(COLOR_BTNSHADOW));
  // A second shadow line inside the first makes the lower and right edges two pixels thick against
  // one of highlight.
  fill(dc, RECT{box.left + 1, box.bottom - 2, box.right - 1, box.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
  fill(dc, RECT{box.right - 2, box.top + 1, box.right - 1, box.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
  // The triangle has as many rows as half, each two pixels wider than its neighbour. A box 18 wide
  // gives 4 rows of 1, 3, 5 and 7 pixels when pointing up, and the reverse when pointing down.
  int half = std::max(2, width / 4);
  int cx = box.left + (width - 1) / 2;
  int top = box.top + (height - half) / 2;
  for (int row = 0; row < half; ++row) {
    int spread = pointsUp ? row : half - 1 - row;
    fill(dc, RECT{cx - spread, top + row, cx + spread + 1, top + row + 1}, RGB(0, 0, 0));
  }
}

void paintSystemBox(HDC dc, const RECT& box) {
  fill(dc, box, GetSysColor(COLOR_BTNFACE));
  int width = box.right - box.left;
  int height = box.bottom - box.top;
  int barWidth = std::max(5, width * 2 / 3);
  // At least 3 rows, so that a white one remains between the black outline's top and bottom.
  int barHeight = std::max(3, height / 6);
  int left = box.left + (width - barWidth) / 2;
  int top = box.top + (height - barHeight) / 2;
  RECT bar{left, top, left + barWidth, top + barHeight};
  // The shadow goes first, one pixel down and right; the bar then covers all of it but the right
  // and bottom edges.
  fill(dc, RECT{bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1}, GetSysColor(COLOR_BTNSHADOW));
  fill(dc, bar, RGB(255, 255, 255));
  frameLines(dc, bar, 1, RGB(0, 0, 0));
}

// The title under a minimized window's icon, within the width of the place.
RECT iconTitleRect(HDC dc, const std::string& title, int width) {
  int icon = GetSystemMetrics(SM_CYICON);
  int gap = std::max(2, icon / 16);
  RECT text{gap, icon + gap, width - gap, icon + gap};
  // DT_CALCRECT only measures: text takes on the size of the wrapped title and nothing is drawn
  // yet.
  DrawText(dc, title.c_str(), static_cast<int>(title.size()), &text,
           DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  // The measured block is centred again by its real width: 40 used out of 72 gives 16 to 56.
  int used = text.right - text.left;
  text.left = (width - used) / 2;
  text.right = text.left + used;
  return text;
}

// Windows 3.1's icon on the desktop's colour, its title below, on the active caption's colour
// while the window is active.
void paintMinimized(Window& w, HDC dc, bool active) {
  int width = w.rect.right - w.rect.left;
  RECT all{0, 0, width, w.rect.bottom - w.rect.top};
  fill(dc, all, GetSysColor(COLOR_BACKGROUND));
  if (HICON icon = w.windowClass->info.hIcon)
    DrawIcon(dc, (width - GetSystemMetrics(SM_CXICON)) / 2, 0, icon);
  std::string title = w.text;
  // The same measurement as in minimizedHeight, which is what leaves room for every line of the
  // title.
  RECT text = iconTitleRect(dc, title, width);
  if (active)
    fill(dc, RECT{text.left - 1, text.top, text.right + 1, text.bottom}, GetSysColor(COLOR_ACTIVECAPTION));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
  DrawText(dc, title.c_str(), static_cast<int>(title.size()), &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace

int minimizedWidth() {
  // Two and a quarter icons: 72 for an icon 32 wide.
  return GetSystemMetrics(SM_CXICON) * 9 / 4;
}

// Measures the title on the screen's device context, so no context of the window itself is needed.
// The margin below the title equals the gap that iconTitleRect leaves above it.
int minimizedHeight(const Window& window) {
  HDC screen = GetDC(0);
  RECT text = iconTitleRect(screen, window.text, minimizedWidth());
  ReleaseDC(0, screen);
  return text.bottom + std::max(2, GetSystemMetrics(SM_CYICON) / 16);
}

int menuBarHeightFor(const Window& window, int width) {
  // In Windows a child keeps its identifier where a top-level window keeps its menu, so children
  // are answered before GetMenu is asked.
  if (window.isChild()) return 0;
  HMENU menu = GetMenu(window.handle);
  return menu ? platform::menus::menuBarHeight(menu, width) : 0;
}

RECT computeClient(Window& window, const RECT& rect) {
  // The kept bar is dropped here because menuBarRect compares the menu's handle, not its contents,
  // and would not notice items changed within the same menu.
  window.menuBar.known = false;
  // The window procedure has the last word (WM_NCCALCSIZE), in parent coordinates as Windows
  // passes them; the answer comes back relative to the window.
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = rect;
  HWND handle = window.handle;
  // With wParam FALSE, lParam points to a single RECT, read and overwritten in place. A window
  // without a procedure leaves it as it was, so its client is the whole window.
  sendTo(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  RECT client = params.rgrc[0];
  OffsetRect(&client, -rect.left, -rect.top);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  // A procedure may answer anything, so the client is forced inside the window. Left is settled
  // before right, which uses it as lower bound: in a width of 200, an answer of 210 to 190 becomes
  // 200 to 200, an empty client. The rect passed in must not be inverted, since std::clamp needs
  // ordered bounds.
  client.left = std::clamp(static_cast<int>(client.left), 0, width);
  client.right = std::clamp(static_cast<int>(client.right), static_cast<int>(client.left), width);
  client.top = std::clamp(static_cast<int>(client.top), 0, height);
  client.bottom = std::clamp(static_cast<int>(client.bottom), static_cast<int>(client.top), height);
  return client;
}

// DefWindowProc's WM_NCCALCSIZE: rect (parent coordinates) becomes the client rect.
void defaultClientRect(HWND handle, RECT* rect) {
  Window* w = findWindow(handle);
  if (!w || !rect) return;
  // The size comes from rect, not from the window, because the question may concern a size the
  // window does not have yet. The layout is then moved back to parent coordinates: {100, 50, 300,
  // 150} with a client at {4, 42} starts at {104, 92}.
  Layout layout = layoutOf(*w, rect->right - rect->left, rect->bottom - rect->top);
  RECT client = layout.client;
  OffsetRect(&client, rect->left, rect->top);
  *rect = client;
}

RECT menuBarRect(HWND handle) {
  Window* w = findWindow(handle);
  if (!w || w->isChild()) return RECT{0, 0, 0, 0};
  const int width = w->rect.right - w->rect.left;
  const int height = w->rect.bottom - w->rect.top;
  const HMENU menu = GetMenu(handle);
  Window::MenuBarLayout& kept = w->menuBar;
  // The layout is worked out again only when one of these values differs or computeClient has
  // cleared known; otherwise the kept bar is returned without measuring the menu.
  if (!kept.known || kept.width != width || kept.height != height || kept.style != w->style ||
      kept.menu != menu) {
    kept = Window::MenuBarLayout{true, width, height, w->style, menu, layoutOf(*w, width, height).bar};
  }
  return kept.bar;
}

// Draws in window coordinates, so the origin of dc must be the window's top-left corner, not that
// of its client area.
void paintFrame(Window& w, HDC dc, bool active) {
  if (w.minimized && !w.isChild()) {
    paintMinimized(w, dc, active);
    return;
  }
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  Layout layout = layoutOf(w, width, height);
  // A display may draw the frames of top-level windows itself, but those of child windows are
  // drawn here in any case.
  bool drawsFrames = !hasDisplay() || currentDisplay().drawsFrames() || w.isChild();
  HWND handle = w.handle;
  if (drawsFrames && layout.thickness > 0) {
    RECT outer{0, 0, width, height};
    int t = layout.thickness;
    COLORREF frameColour = GetSysColor(COLOR_WINDOWFRAME);
    if (t == 1) {
      frameLines(dc, outer, 1, frameColour);
    } else {
      bool sizable = (w.style & WS_THICKFRAME) != 0;
      COLORREF band = sizable ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                              : GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
      RECT inner = outer;
      InflateRect(&inner, -1, -1);
      // From outside in: one line, t - 2 of band, one line. A frame of 4 has a band of 2; a frame
      // of 2 has none, just the two lines.
      frameLines(dc, inner, t - 2, band);
      frameLines(dc, outer, 1, frameColour);
      InflateRect(&outer, -(t - 1), -(t - 1));
      frameLines(dc, outer, 1, frameColour);
      if (sizable) {
        // The notches that mark the sizing corners.
        int reach = GetSystemMetrics(SM_CYCAPTION) + t;
        // The reach is the same sum as in hitTest, so each notch is the first pixel beyond a
        // corner's grip. Change both together.
        fill(dc, RECT{reach, 0, reach + 1, t}, frameColour);
        fill(dc, RECT{width - reach - 1, 0, width - reach, t}, frameColour);
        fill(dc, RECT{reach, height - t, reach + 1, height}, frameColour);
        fill(dc, RECT{width - reach - 1, height - t, width - reach, height}, frameColour);
        fill(dc, RECT{0, reach, t, reach + 1}, frameColour);
        fill(dc, RECT{width - t, reach, width, reach + 1}, frameColour);
        fill(dc, RECT{0, height - reach - 1, t, height - reach}, frameColour);
        fill(dc, RECT{width - t, height - reach - 1, width, height - reach}, frameColour);
      }
    }
  }
  if (drawsFrames && !IsRectEmpty(&layout.caption)) {
    RECT caption = layout.caption;
    fill(dc, caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    fill(dc, RECT{caption.left, caption.bottom - 1, caption.right, caption.bottom},
         GetSysColor(COLOR_WINDOWFRAME));
    int box = GetSystemMetrics(SM_CXSIZE);
    RECT text{caption.left, caption.top, caption.right, caption.bottom - 1};
    if (w.style & WS_SYSMENU) {
      paintSystemBox(dc, RECT{caption.left, caption.top, caption.left + box, caption.bottom - 1});
      fill(dc, RECT{caption.left + box, caption.top, caption.left + box + 1, caption.bottom - 1},
           RGB(0, 0, 0));
      text.left += box + 1;
    }
    if (w.style & WS_MAXIMIZEBOX) {
      paintBoxButton(dc, RECT{text.right - box, caption.top, text.right, caption.bottom - 1}, true);
      fill(dc, RECT{text.right - box - 1, caption.top, text.right - box, caption.bottom - 1}, RGB(0, 0, 0));
      text.right -= box + 1;
    }
    if (w.style & WS_MINIMIZEBOX) {
      paintBoxButton(dc, RECT{text.right - box, caption.top, text.right, caption.bottom - 1}, false);
      fill(dc, RECT{text.right - box - 1, caption.top, text.right - box, caption.bottom - 1}, RGB(0, 0, 0));
      text.right -= box + 1;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    std::string title = w.text;
    DrawText(dc, title.c_str(), static_cast<int>(title.size()), &text,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Outside the drawsFrames test: the menu bar is painted here even where the display draws the
  // frame.
  if (!IsRectEmpty(&layout.bar)) {
    HMENU menu = GetMenu(handle);
    if (menu && findWindow(handle)) {
      // The bar's last line separates it from the client area, as in Windows 3.1.
      platform::menus::paintMenuBar(dc, layout.bar, menu, -1);
    }
  }
}

int hitTest(Window& w, POINT screen) {
  POINT origin = windowOrigin(w);
  int x = screen.x - origin.x;
  int y = screen.y - origin.y;
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  if (x < 0 || y < 0 || x >= width || y >= height) return HTNOWHERE;
  // Must come before the layout, in which a minimized window is all client and would answer
  // HTCLIENT.
  if (w.minimized) return HTCAPTION;
  Layout layout = layoutOf(w, width, height);
  POINT p{x, y};
  if (PtInRect(&layout.client, p)) return HTCLIENT;
  if (PtInRect(&layout.bar, p)) return HTMENU;
  if (PtInRect(&layout.caption, p)) {
    int box = GetSystemMetrics(SM_CXSIZE);
    if ((w.style & WS_SYSMENU) && x < layout.caption.left + box) return HTSYSMENU;
    int right = layout.caption.right;
    if (w.style & WS_MAXIMIZEBOX) {
      if (x >= right - box) return HTMAXBUTTON;
      // The extra pixel is the dividing line; a point on it belongs to neither box and counts as
      // caption.
      right -= box + 1;
    }
    if ((w.style & WS_MINIMIZEBOX) && x >= right - box && x < right) return HTMINBUTTON;
    return HTCAPTION;
  }
  // Only a sizable frame has directions to pull in; other frames answer HTBORDER all round.
  if (!(w.style & WS_THICKFRAME)) return HTBORDER;
  int reach = GetSystemMetrics(SM_CYCAPTION) + layout.thickness;
  // A side counts within its own band, and also up to reach along the two bands that meet it,
  // which makes the corners longer than the frame is thick. With a frame of 4 and a reach of 24,
  // the point (10, 2) is both left and top, so HTTOPLEFT, while (60, 2) is only top.
  bool left = x < layout.thickness || (x < reach && (y < layout.thickness || y >= height - layout.thickness));
  bool right = x >= width - layout.thickness ||
               (x >= width - reach && (y < layout.thickness || y >= height - layout.thickness));
  bool top = y < layout.thickness || (y < reach && (x < layout.thickness || x >= width - layout.thickness));
  bool bottom = y >= height - layout.thickness ||
                (y >= height - reach && (x < layout.thickness || x >= width - layout.thickness));
  // Corners are tested before sides, since a corner point has both flags set and would otherwise
  // be taken for a plain side.
  if (top && left) return HTTOPLEFT;
  if (top && right) return HTTOPRIGHT;
  if (bottom && left) return HTBOTTOMLEFT;
  if (bottom && right) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTBORDER;
}

}  // namespace platform
