// The default answers of a window: text storage, frame and caption drawing, background erasing,
// activation and focus, the system commands (close, minimize, restore, the menu loops) and the
// keyboard and mouse gestures that start them, and frame dragging on displays that draw frames.
// Not handled: SC_MOVE and SC_SIZE from the keyboard, scroll bars.
#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/MenuBar.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {

void defaultClientRect(HWND handle, RECT* rect);
void sendSizeAndMove(HWND handle, const WINDOWPOS* pos);

namespace {

constexpr LRESULT mouseActivate = 1;  // MA_ACTIVATE

// The casts to short keep the sign, since a point left of or above the screen's origin has
// negative coordinates: a low word of 0xFFF6 becomes -10, not 65526.
POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void repaintFrameNow(HWND handle) {
  Window* w = findWindow(handle);
  if (!w || !reallyVisible(*w)) return;
  HDC dc = getWindowDC(handle);
  // The handle is looked up a second time so that paintFrame never gets a pointer from before
  // getWindowDC. The DC is released whether or not the window is still there.
  if (Window* again = findWindow(handle)) paintFrame(*again, dc, again->captionActive);
  ReleaseDC(handle, dc);
}

LRESULT systemCommand(HWND window, WPARAM command, LPARAM lParam) {
  // The low four bits of a system command can carry a hit code, so they are masked off before
  // comparing: SC_MOUSEMENU + HTSYSMENU is 0xF093 and matches as 0xF090.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(window, SW_SHOWMAXIMIZED);
      return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
      // The command goes on unmasked, so the hit code added for a mouse click survives. For
      // SC_KEYMENU, lParam is the typed character, or 0 when Alt or F10 alone asked for the menu.
      platform::menus::trackMenuBar(window, static_cast<UINT>(command), lParam);
      return 0;
    default:
      return 0;  // SC_MOVE and SC_SIZE need a person at the frame: the display does them
  }
}

// Only records where a drag began; nothing moves here. A caption hit is enough to move, while a
// border or corner hit also needs WS_THICKFRAME. Child and minimized windows are left out.
void startFrameDrag(HWND window, int hit, POINT screen) {
  if (!hasDisplay() || !currentDisplay().drawsFrames()) return;
  Window* w = findWindow(window);
  if (!w || w->isChild() || w->minimized) return;
  bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
  if (hit != HTCAPTION && !(sizing && (w->style & WS_THICKFRAME))) return;
  WindowSystemState& state = windowSystem();
  state.dragWindow = window;
  state.dragHit = hit;
  state.dragStart = screen;
  state.dragRect = w->rect;
}

}  // namespace
}  // namespace platform

using namespace platform;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This pointer holds only until other window code runs: a handler reached through SendMessage
  // may destroy the window, so look the handle up again before using it after a send.
  Window* w = findWindow(window);
  if (!w) return 0;
  WindowSystemState& state = windowSystem();
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // A name may be a small integer resource id instead of a pointer, and copying that as a
      // string would read from a bad address.
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) w->text = create->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      defaultClientRect(window, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_NCPAINT:
      repaintFrameNow(window);
      return 0;
    case WM_NCACTIVATE:
      // Set before the repaint, because repaintFrameNow draws the caption from this flag.
      w->captionActive = wParam != 0;
      repaintFrameNow(window);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) SetFocus(window);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->isChild()) {
        // The parent is asked first and a nonzero answer from it wins. When parents pass the
        // message on to here, the question climbs to the top-level window.
        LRESULT parentAnswer = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (parentAnswer) return parentAnswer;
      }
      return mouseActivate;
    case WM_SETCURSOR: {
      if (w->isChild() && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      Window* again = findWindow(window);
      // Asked on behalf of a child: the child sets its own cursor when this answers FALSE.
      if (!again || static_cast<HWND>(wParam) != window) return FALSE;
      HCURSOR cursor = again->windowClass->info.hCursor;
      // In the client area, a class without a cursor leaves the current one as it is; anywhere
      // else the arrow is set.
      if (LOWORD(lParam) == HTCLIENT && cursor)
        SetCursor(cursor);
      else if (LOWORD(lParam) != HTCLIENT)
        SetCursor(LoadCursor(0, IDC_ARROW));
      return FALSE;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->windowClass->info.hbrBackground;
      if (!brush) return 0;
      RECT client;
      GetClientRect(window, &client);
      FillRect(static_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_CTLCOLOR: {
      HDC dc = static_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      // A system colour stands for a brush as its index plus one, so that index 0 is not mistaken
      // for no brush.
      return COLOR_WINDOW + 1;
    }
    case WM_PAINT: {
      // Even with nothing to draw, this pair validates the update region; without it WM_PAINT
      // would keep coming.
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SETTEXT: {
      LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
      w->text = text ? text : "";
      if (!w->isChild()) {
        notifyDisplayChanged(*w);
        // WS_CAPTION is two bits, one of them WS_BORDER, so a plain nonzero test would also accept
        // a window with only a border.
        if ((w->style & WS_CAPTION) == WS_CAPTION) repaintFrameNow(window);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      LPSTR buffer = reinterpret_cast<LPSTR>(lParam);
      int size = static_cast<int>(wParam);
      if (!buffer || size <= 0) return 0;
      // The size counts the closing zero: an 11-character text and a size of 8 give 7 characters,
      // the zero, and the answer 7.
      int length = std::min(static_cast<int>(w->text.size()), size - 1);
      std::memcpy(buffer, w->text.data(), static_cast<size_t>(length));
      buffer[length] = 0;
      return length;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_WINDOWPOSCHANGED:
      sendSizeAndMove(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_NCHITTEST:
      return hitTest(*w, pointOf(lParam));
    case WM_NCLBUTTONDOWN: {
      POINT screen = pointOf(lParam);
      HWND top = topLevelOf(window);
      switch (wParam) {
        case HTSYSMENU:
          SendMessage(top, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
          return 0;
        case HTMENU:
          SendMessage(top, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
          return 0;
        case HTMINBUTTON:
          SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
          return 0;
        case HTMAXBUTTON:
          SendMessage(top, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
          return 0;
        default:
          startFrameDrag(top, static_cast<int>(wParam), screen);
          return 0;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTSYSMENU) SendMessage(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, lParam);
      // A double click on an icon restores its window.
      if (wParam == HTCAPTION && w->minimized) SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, lParam);
      return 0;
    case WM_SYSCOMMAND:
      return systemCommand(window, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        // Only the first press of Alt counts; auto-repeat keeps the flag as it is.
        if (!(lParam & (1L << 30))) state.altPressedAlone = true;
        return 0;
      }
      state.altPressedAlone = false;
      if (wParam == VK_F4 && (lParam & (1L << 29))) {
        // Posted, not sent, so the window is not closed while this key message is still being
        // handled.
        PostMessage(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      // Alt opens the menu only if no other key came between: Alt down sets the flag, F4 clears
      // it, and the release of Alt then does nothing. F10 needs no flag.
      if ((wParam == VK_MENU && state.altPressedAlone && !(lParam & platform::kKeyReleaseInterrupted)) ||
          wParam == VK_F10) {
        state.altPressedAlone = false;
        SendMessage(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Cleared so that, after Alt+F has opened a menu, releasing Alt does not ask for the menu
      // bar again.
      state.altPressedAlone = false;
      if (lParam & (1L << 29))
        SendMessage(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam != VK_MENU) state.altPressedAlone = false;
      return 0;
    case WM_CANCELMODE:
      if (platform::menus::menuLoopActive()) platform::menus::cancelMenuLoop();
      if (state.focus.capture() == window) ReleaseCapture();
      return 0;
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      // -1 tells the list box to go on with its own default handling of the key.
      return -1;
    case WM_GETDLGCODE:
      return 0;
    default:
      return 0;
  }
}
