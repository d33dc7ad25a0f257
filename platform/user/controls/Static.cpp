// The "Static" class. Supports of its Windows counterpart:
//   SS_LEFT and SS_CENTER (word wrap), SS_RIGHT, SS_LEFTNOWORDWRAP, SS_SIMPLE, SS_NOPREFIX;
//   SS_BLACKFRAME, SS_GRAYFRAME, SS_WHITEFRAME and the filled SS_BLACKRECT, SS_GRAYRECT,
//   SS_WHITERECT; SS_ICON (the text names an icon of the program), STM_SETICON, STM_GETICON;
//   WS_DISABLED (grayed text); WM_SETTEXT repaints when the program next waits (or at its
//   UpdateWindow); WM_GETDLGCODE gives DLGC_STATIC.
// Not supported: SS_USERITEM and the notifications of later versions.
#include <string>

#include "platform/user/controls/ControlPainter.h"
#include "platform/user/controls/ControlSupport.h"

namespace platform::controls {

namespace {

struct StaticState {
  HICON icon = 0;
  HINSTANCE instance = 0;
};

ControlTable<StaticState>& statics() {
  static ControlTable<StaticState> table;
  return table;
}

DWORD kindOf(HWND window) {
  return windowStyle(window) & 0x0F;
}

void loadIcon(HWND window, StaticState& state) {
  std::string name = windowText(window);
  state.icon = name.empty() ? 0 : LoadIcon(state.instance, name.c_str());
}

void paintText(HWND window, HDC dc, const RECT& area, DWORD style) {
  FillRect(dc, &area, systemBrush(COLOR_WINDOW));
  std::string text = windowText(window);
  if (text.empty()) return;
  UINT format = DT_EXPANDTABS;
  switch (style & 0x0F) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT;
      break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE:
      format |= DT_LEFT;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  RECT box = area;
  DrawText(dc, text.c_str(), (int)text.size(), &box, format);
  SetTextColor(dc, old);
}

void paint(HWND window, StaticState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT area;
  GetClientRect(window, &area);
  DWORD style = windowStyle(window);
  switch (style & 0x0F) {
    case SS_BLACKFRAME:
      frameColour(dc, area, GetSysColor(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYFRAME:
      frameColour(dc, area, GetSysColor(COLOR_BTNSHADOW));
      break;
    case SS_WHITEFRAME:
      frameColour(dc, area, GetSysColor(COLOR_WINDOW));
      break;
    case SS_BLACKRECT:
      fillColour(dc, area, GetSysColor(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYRECT:
      fillColour(dc, area, GetSysColor(COLOR_BTNSHADOW));
      break;
    case SS_WHITERECT:
      fillColour(dc, area, GetSysColor(COLOR_WINDOW));
      break;
    case SS_ICON:
      FillRect(dc, &area, systemBrush(COLOR_WINDOW));
      if (state.icon) DrawIcon(dc, 0, 0, state.icon);
      break;
    default:
      paintText(window, dc, area, style);
      break;
  }
  EndPaint(window, &paint);
}

}  // namespace

LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    StaticState& state = statics().create(window);
    if (lParam) state.instance = ((const CREATESTRUCT*)lParam)->hInstance;
    return DefWindowProc(window, message, wParam, lParam);
  }
  StaticState* state = statics().find(window);
  if (!state) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      if (kindOf(window) == SS_ICON) loadIcon(window, *state);
      return 0;
    case WM_NCDESTROY:
      statics().erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      // Static controls take no mouse input: it goes to the window below them.
      return HTTRANSPARENT;
    case WM_PAINT:
      paint(window, *state);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(window, message, wParam, lParam);
      if (kindOf(window) == SS_ICON) loadIcon(window, *state);
      // Painted with the rest when the program next waits: the entry line changes at every key,
      // and a program that shows progress without waiting calls UpdateWindow, as it must.
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      HICON old = state->icon;
      state->icon = (HICON)wParam;
      InvalidateRect(window, nullptr, TRUE);
      return (LRESULT)old;
    }
    case STM_GETICON:
      return (LRESULT)state->icon;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::controls
