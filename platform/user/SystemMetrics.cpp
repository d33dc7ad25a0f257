// System metrics, colours and dialog base units. The frame sizes come from the display, so that
// AdjustWindowRect and GetSystemMetrics agree with what is really drawn; the rest are the
// Windows 3.1 values at 96 dpi, scaled on a dense screen.
#include "platform/display/Display.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/WindowObject.h"

namespace platform {
namespace {

int dpi() {
  return hasDisplay() ? currentDisplay().dotsPerInch() : 96;
}
int scaled(int pixels) {
  return (pixels * dpi() + 48) / 96;
}

FrameMetrics frames() {
  if (hasDisplay()) return currentDisplay().frameMetrics();
  return FrameMetrics{20, 4, 4, 1};
}

}  // namespace

int systemFontHeight() {
  return scaled(16);
}

namespace {

// The metrics that follow from the screen's density alone, answered without asking the display
// for its frames and screen: a list box asks for its scroll bar's width at every change. -1 for
// the others.
int densityMetric(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return scaled(17);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return scaled(32);
    case SM_CYMENU:
      return systemFontHeight() + scaled(3);
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return scaled(100);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return scaled(4);
    default:
      return -1;
  }
}

}  // namespace

int frameThickness(DWORD style, bool topLevel) {
  FrameMetrics m = frames();
  if (style & WS_THICKFRAME) return m.frameWidth;
  if ((topLevel && (style & DS_MODALFRAME)) || (style & WS_CAPTION) == WS_DLGFRAME) return m.dialogFrame;
  if (style & (WS_BORDER | WS_DLGFRAME)) return m.border;
  return 0;
}

}  // namespace platform

using namespace platform;

int GetSystemMetrics(int index) {
  if (int fixed = densityMetric(index); fixed >= 0) return fixed;
  FrameMetrics m = frames();
  RECT screen = hasDisplay() ? currentDisplay().screenRect() : RECT{0, 0, 1024, 768};
  int screenWidth = screen.right - screen.left;
  int screenHeight = screen.bottom - screen.top;
  switch (index) {
    case SM_CXSCREEN:
      return screenWidth;
    case SM_CYSCREEN:
      return screenHeight;
    case SM_CYCAPTION:
      return m.captionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return m.border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return m.dialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return m.frameWidth;
    case SM_CXFULLSCREEN:
      return screenWidth;
    case SM_CYFULLSCREEN: {
      // The client height of a window that fills what the desktop leaves to windows.
      RECT work = hasDisplay() ? currentDisplay().workArea() : screen;
      return work.bottom - work.top - m.captionHeight;
    }
    case SM_CXSIZE:
    case SM_CYSIZE:
      return m.captionHeight > 2 ? m.captionHeight - 2 : scaled(18);
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return m.captionHeight + 2 * m.frameWidth;
    default:
      return 0;
  }
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu) {
  if (!rect) return FALSE;
  bool topLevel = !(style & WS_CHILD);
  int thickness = frameThickness(style, topLevel);
  int top = thickness;
  if ((style & WS_CAPTION) == WS_CAPTION) top += GetSystemMetrics(SM_CYCAPTION);
  if (hasMenu && topLevel) top += GetSystemMetrics(SM_CYMENU);
  rect->left -= thickness;
  rect->right += thickness;
  rect->top -= top;
  rect->bottom += thickness;
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // The system font's average width and height: 8 by 16 at 96 dpi.
  int width = scaled(8);
  int height = systemFontHeight();
  return MAKELONG(width, height);
}

COLORREF GetSysColor(int index) {
  static const COLORREF colours[] = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(192, 192, 192),  // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(255, 255, 255),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
  };
  if (index < 0 || index >= static_cast<int>(sizeof colours / sizeof colours[0])) return 0;
  return colours[index];
}
