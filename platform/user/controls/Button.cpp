// The "Button" class. Supports of its Windows counterpart:
//   styles BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE,
//   BS_RADIOBUTTON, BS_AUTORADIOBUTTON (checking one unchecks the other automatic radio buttons of
//   its group), BS_GROUPBOX, BS_LEFTTEXT; WS_DISABLED (grayed text);
//   BM_GETCHECK, BM_SETCHECK, BM_GETSTATE, BM_SETSTATE, BM_SETSTYLE, BM_CLICK; WM_GETDLGCODE;
//   mouse press with capture and release inside, Space pressed and released while focused;
//   BN_CLICKED to the parent.
// Not supported: BS_USERBUTTON, BS_OWNERDRAW, BN_DOUBLECLICKED and the other notifications.
#include <string>

#include "platform/user/controls/ControlPainter.h"
#include "platform/user/controls/ControlSupport.h"

namespace platform::controls {

namespace {

struct ButtonState {
  int check = 0;
  bool pressed = false;  // shown pressed (mouse inside while tracking, Space, BM_SETSTATE)
  bool focused = false;
  bool tracking = false;  // the mouse button went down on us and we hold the capture
  bool spaceDown = false;
};

ControlTable<ButtonState>& buttons() {
  static ControlTable<ButtonState> table;
  return table;
}

DWORD kindOf(HWND window) {
  return windowStyle(window) & 0x0F;
}

bool isCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool isRadioKind(DWORD kind) {
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}
bool isPushKind(DWORD kind) {
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void repaintNow(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void setCheck(HWND window, ButtonState& state, int check) {
  if (state.check == check) return;
  state.check = check;
  repaintNow(window);
}

// Checks this automatic radio button and clears the others of its group.
void checkInGroup(HWND window, ButtonState& state) {
  HWND parent = GetParent(window);
  if (parent) {
    HWND other = GetNextDlgGroupItem(parent, window, FALSE);
    while (other && other != window) {
      if ((windowStyle(other) & 0x0F) == BS_AUTORADIOBUTTON) SendMessage(other, BM_SETCHECK, 0, 0);
      HWND next = GetNextDlgGroupItem(parent, other, FALSE);
      if (next == other) break;
      other = next;
    }
  }
  setCheck(window, state, 1);
}

void click(HWND window) {
  ButtonState* state = buttons().find(window);
  if (!state) return;
  DWORD kind = kindOf(window);
  if (kind == BS_AUTOCHECKBOX)
    setCheck(window, *state, state->check ? 0 : 1);
  else if (kind == BS_AUTO3STATE)
    setCheck(window, *state, (state->check + 1) % 3);
  else if (kind == BS_AUTORADIOBUTTON)
    checkInGroup(window, *state);
  notifyParent(window, BN_CLICKED);
}

void paint(HWND window, ButtonState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT area;
  GetClientRect(window, &area);
  DWORD kind = kindOf(window);
  std::string text = windowText(window);
  ButtonLook look;
  look.pressed = state.pressed;
  look.focused = state.focused;
  look.enabled = IsWindowEnabled(window) != FALSE;
  look.check = state.check;
  look.isDefault = kind == BS_DEFPUSHBUTTON;
  look.leftText = (windowStyle(window) & BS_LEFTTEXT) != 0;
  if (isPushKind(kind))
    paintPushButton(dc, area, text, look);
  else if (isCheckKind(kind))
    paintCheckBox(dc, area, text, look);
  else if (isRadioKind(kind))
    paintRadioButton(dc, area, text, look);
  else if (kind == BS_GROUPBOX)
    paintGroupBox(dc, area, text, look.enabled);
  else
    paintPushButton(dc, area, text, look);
  EndPaint(window, &paint);
}

void invalidate(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
}

// The pressed look is on the screen at once: the action the press starts may run long before
// the program waits again (a bar button flashed for a typed key, a click that computes). Every
// other change is painted with the rest when the program next waits, so a release, a move of
// the focus and of the default look cost one paint and one present between them.
void setPressed(HWND window, ButtonState& state, bool pressed) {
  if (state.pressed == pressed) return;
  state.pressed = pressed;
  if (pressed)
    repaintNow(window);
  else
    invalidate(window);
}

// Shows a change of focus; a push button's dialog moves the default look with it.
void focusChanged(HWND window, DWORD kind, HWND focusedButton) {
  if (isPushKind(kind)) platform::controls::notifyPushButtonFocus(GetParent(window), focusedButton);
  invalidate(window);
}

bool inside(HWND window, LPARAM lParam) {
  RECT area;
  GetClientRect(window, &area);
  POINT point{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  return PtInRect(&area, point) != FALSE;
}

}  // namespace

LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    buttons().create(window);
    return DefWindowProc(window, message, wParam, lParam);
  }
  ButtonState* state = buttons().find(window);
  if (!state) return DefWindowProc(window, message, wParam, lParam);
  DWORD kind = kindOf(window);
  switch (message) {
    case WM_NCDESTROY:
      buttons().erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      // A group box is only a frame: the mouse goes to what lies inside it.
      if (kind == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(window, message, wParam, lParam);
    case WM_PAINT:
      paint(window, *state);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(window, message, wParam, lParam);
      repaintNow(window);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (isRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_SETFOCUS:
      if (kind == BS_GROUPBOX) return 0;
      state->focused = true;
      focusChanged(window, kind, window);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      if (state->spaceDown) {
        state->spaceDown = false;
        state->pressed = false;
      }
      focusChanged(window, kind, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind == BS_GROUPBOX) return 0;
      if (GetFocus() != window) SetFocus(window);
      SetCapture(window);
      state->tracking = true;
      setPressed(window, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) setPressed(window, *state, inside(window, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!state->tracking) return 0;
      state->tracking = false;
      ReleaseCapture();
      if (state->pressed && inside(window, lParam)) {
        setPressed(window, *state, false);
        click(window);
      } else {
        setPressed(window, *state, false);
      }
      return 0;
    case WM_CANCELMODE:
      if (state->tracking) {
        state->tracking = false;
        ReleaseCapture();
        setPressed(window, *state, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && kind != BS_GROUPBOX) {
        if (!state->spaceDown) {
          state->spaceDown = true;
          setPressed(window, *state, true);
        }
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && state->spaceDown) {
        state->spaceDown = false;
        setPressed(window, *state, false);
        click(window);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_CHAR:
      if (wParam == ' ') return 0;
      return DefWindowProc(window, message, wParam, lParam);
    case BM_GETCHECK:
      return (isCheckKind(kind) || isRadioKind(kind)) ? state->check : 0;
    case BM_SETCHECK:
      if (isCheckKind(kind) || isRadioKind(kind)) {
        int limit = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? 2 : 1;
        int check = (int)wParam > limit ? limit : (int)wParam;
        setCheck(window, *state, check < 0 ? 0 : check);
      }
      return 0;
    case BM_GETSTATE:
      return (state->check & 3) | (state->pressed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      setPressed(window, *state, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = (windowStyle(window) & ~0xFFFFu) | (DWORD)(wParam & 0xFFFF);
      SetWindowLong(window, GWL_STYLE, (LONG)style);
      if (lParam) invalidate(window);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(window)) return 0;
      click(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::controls
