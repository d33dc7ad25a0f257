// The core's side of the display: input becomes messages as Windows makes them (keys wait in
// order for the focus of the moment they are read, the mouse goes to the capture or the deepest
// enabled child under it, click activation, double clicks for CS_DBLCLKS classes), frame
// changes are clamped and answered, and lost pictures are presented again.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {

HWND windowAtScreenPoint(POINT screen, bool skipDisabled);

namespace {

constexpr DWORD doubleClickTime = 500;
constexpr LRESULT noActivate = 3;        // MA_NOACTIVATE
constexpr LRESULT activateAndEat = 2;    // MA_ACTIVATEANDEAT
constexpr LRESULT noActivateAndEat = 4;  // MA_NOACTIVATEANDEAT

// The window the point falls in within topLevel's tree, deepest visible child first; windows
// in passedOver (they answered HTTRANSPARENT) let the point through to what lies below them.
HWND hitWindow(Window& top, POINT screen, const std::vector<HWND>& passedOver = {}) {
  // An icon is all there is of a minimized window: its children are not shown.
  if (top.minimized) return top.handle;
  Window* at = &top;
  for (;;) {
    POINT origin = clientOrigin(*at);
    RECT client{origin.x, origin.y, origin.x + (at->client.right - at->client.left),
                origin.y + (at->client.bottom - at->client.top)};
    if (!PtInRect(&client, screen)) return at->handle;
    Window* next = nullptr;
    for (HWND child : at->children) {
      Window* c = findWindow(child);
      if (!c || !c->visibleFlag() ||
          std::find(passedOver.begin(), passedOver.end(), child) != passedOver.end())
        continue;
      POINT corner = windowOrigin(*c);
      RECT r{corner.x, corner.y, corner.x + (c->rect.right - c->rect.left),
             corner.y + (c->rect.bottom - c->rect.top)};
      if (PtInRect(&r, screen)) {
        next = c;
        break;
      }
    }
    if (!next) return at->handle;
    at = next;
  }
}

bool enabledChain(Window& w) {
  Window* at = &w;
  while (at) {
    if (!at->enabledFlag()) return false;
    if (!at->isChild()) return true;
    at = findWindow(at->parent);
  }
  return true;
}

// The box that keeps owner disabled: the front-most visible, enabled window owned by it or by
// one of its owned windows, as Windows finds the last active popup. 0 when there is none.
HWND modalBoxOf(HWND owner) {
  for (HWND candidate : windowSystem().topLevels) {
    Window* w = findWindow(candidate);
    if (!w || candidate == owner || w->kind == TopLevelKind::Popup || !w->enabledFlag() || !reallyVisible(*w))
      continue;
    for (Window* up = findWindow(w->owner); up; up = findWindow(up->owner)) {
      if (up->handle == owner) return candidate;
      if (up->owner == up->handle) break;
    }
  }
  return 0;
}

// Input meant for a window that a modal box disables brings the box to the front with the
// keyboard, whether the core still counts it active (the desktop moved only its own focus) or not.
void bringModalBoxForward(HWND disabled) {
  HWND box = modalBoxOf(disabled);
  if (!box) return;
  FocusState& focus = windowSystem().focus;
  if (focus.active() == box) {
    if (hasDisplay()) currentDisplay().activate(box);
  } else {
    focus.activate(box, WA_ACTIVE);
  }
}

bool isButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
         message == WM_RBUTTONDBLCLK;
}

void noteButtons(UINT message) {
  auto& keys = windowSystem().keys;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      keys[VK_LBUTTON] |= 0x80;
      break;
    case WM_LBUTTONUP:
      keys[VK_LBUTTON] &= static_cast<BYTE>(~0x80);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      keys[VK_RBUTTON] |= 0x80;
      break;
    case WM_RBUTTONUP:
      keys[VK_RBUTTON] &= static_cast<BYTE>(~0x80);
      break;
    default:
      break;
  }
}

void continueDrag(POINT screen, UINT message) {
  WindowSystemState& state = windowSystem();
  HWND window = state.dragWindow;
  int dx = screen.x - state.dragStart.x;
  int dy = screen.y - state.dragStart.y;
  RECT r = state.dragRect;
  switch (state.dragHit) {
    case HTCAPTION:
      OffsetRect(&r, dx, dy);
      break;
    case HTLEFT:
      r.left += dx;
      break;
    case HTRIGHT:
      r.right += dx;
      break;
    case HTTOP:
      r.top += dy;
      break;
    case HTBOTTOM:
      r.bottom += dy;
      break;
    case HTTOPLEFT:
      r.left += dx;
      r.top += dy;
      break;
    case HTTOPRIGHT:
      r.right += dx;
      r.top += dy;
      break;
    case HTBOTTOMLEFT:
      r.left += dx;
      r.bottom += dy;
      break;
    case HTBOTTOMRIGHT:
      r.right += dx;
      r.bottom += dy;
      break;
    default:
      break;
  }
  if (message == WM_LBUTTONUP) state.dragWindow = 0;
  if (!findWindow(window)) {
    state.dragWindow = 0;
    return;
  }
  // Sizing from the left or top keeps the opposite edge where it is, whatever the clamp does.
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (state.dragHit == HTCAPTION) flags |= SWP_NOSIZE;
  applyPosition(window, 0, r.left, r.top, width, height, flags);
  Window* w = findWindow(window);
  if (w && state.dragHit != HTCAPTION) {
    bool fromLeft = state.dragHit == HTLEFT || state.dragHit == HTTOPLEFT || state.dragHit == HTBOTTOMLEFT;
    bool fromTop = state.dragHit == HTTOP || state.dragHit == HTTOPLEFT || state.dragHit == HTTOPRIGHT;
    int x = fromLeft ? r.right - (w->rect.right - w->rect.left) : w->rect.left;
    int y = fromTop ? r.bottom - (w->rect.bottom - w->rect.top) : w->rect.top;
    if (x != w->rect.left || y != w->rect.top)
      applyPosition(window, 0, x, y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  }
}

class InputRouter : public DisplayEvents {
 public:
  void keyEvent(HWND topLevel, bool down, UINT virtualKey, bool altDown) override {
    WindowSystemState& state = windowSystem();
    bool wasDown = (pressed_[virtualKey & 0xFF]) != 0;
    pressed_[virtualKey & 0xFF] = down;
    KeyboardInput key;
    key.kind = down ? KeyboardInput::Kind::KeyDown : KeyboardInput::Kind::KeyUp;
    key.topLevel = topLevel;
    key.code = virtualKey;
    key.system = altDown || virtualKey == VK_MENU || virtualKey == VK_F10;
    key.lParam = 1;
    if (down && wasDown) key.lParam |= 1L << 30;
    if (!down) key.lParam |= (1L << 30) | (1L << 31);
    if (virtualKey == VK_MENU) {
      if (down && !wasDown) altInterrupted_ = false;
      if (!down && altInterrupted_) key.lParam |= kKeyReleaseInterrupted;
    }
    if (altDown) key.lParam |= 1L << 29;
    key.pt = state.cursor;
    uint64_t sequence = queueKeyboardInput(key);
    // A modifier types nothing: a character that follows belongs to the key after it. The
    // character of a key comes between its press and release.
    bool modifier = virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU;
    state.keyAwaitingCharacter = down && !modifier ? sequence : 0;
  }

  void charEvent(HWND topLevel, BYTE character, bool altDown) override {
    WindowSystemState& state = windowSystem();
    uint64_t owner = state.keyAwaitingCharacter;
    state.keyAwaitingCharacter = 0;
    if (owner) {
      auto& waiting = state.keyboardInput;
      auto press = std::find_if(waiting.rbegin(), waiting.rend(),
                                [owner](const KeyboardInput& k) { return k.sequence == owner; });
      if (press != waiting.rend() && !press->hasCharacter) {
        press->character = character;
        press->hasCharacter = true;
        return;
      }
    }
    // A character without a key of its own (composed, or typed by a script).
    KeyboardInput typed;
    typed.kind = KeyboardInput::Kind::Character;
    typed.topLevel = topLevel;
    typed.code = character;
    typed.system = altDown;
    typed.lParam = 1 | (altDown ? (1L << 29) : 0);
    typed.pt = state.cursor;
    queueKeyboardInput(typed);
  }

  void mouseEvent(HWND topLevel, UINT message, POINT where, UINT keyState) override {
    WindowSystemState& state = windowSystem();
    Window* top = findWindow(topLevel);
    if (!top) return;
    POINT screen{top->rect.left + where.x, top->rect.top + where.y};
    state.cursor = screen;
    if (message != WM_MOUSEMOVE && message != WM_MOUSEWHEEL) inputInterrupted(topLevel);
    noteButtons(message);
    if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
    if (message == WM_RBUTTONDBLCLK) message = WM_RBUTTONDOWN;

    if (state.dragWindow && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
      continueDrag(screen, message);
      return;
    }
    if (message == WM_MOUSEWHEEL) {
      if (HWND focus = state.focus.focus())
        postInput(focus, message, keyState, MAKELPARAM(screen.x, screen.y), screen);
      return;
    }
    if (HWND capture = state.focus.capture(); findWindow(capture)) {
      POINT client = screen;
      ScreenToClient(capture, &client);
      postInput(capture, message, keyState, MAKELPARAM(client.x, client.y), screen);
      return;
    }
    std::vector<HWND> passedOver;
    HWND hit = 0;
    LRESULT hitCode = HTNOWHERE;
    Window* target = nullptr;
    for (;;) {
      hit = hitWindow(*top, screen, passedOver);
      target = findWindow(hit);
      if (!target) return;
      if (!enabledChain(*target)) {
        if (isButtonDown(message) && !top->enabledFlag()) {
          MessageBeep(0);
          bringModalBoxForward(topLevel);
        }
        return;
      }
      hitCode = sendTo(hit, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
      top = findWindow(topLevel);
      if (!findWindow(hit) || !top) return;
      if (hitCode != HTTRANSPARENT || hit == topLevel) break;
      passedOver.push_back(hit);
    }

    if (isButtonDown(message) && top->kind != TopLevelKind::Popup && state.focus.active() != topLevel) {
      LRESULT answer = sendTo(hit, WM_MOUSEACTIVATE, topLevel, MAKELPARAM(hitCode, message));
      if (answer != noActivate && answer != noActivateAndEat) state.focus.activate(topLevel, WA_CLICKACTIVE);
      if (answer == activateAndEat || answer == noActivateAndEat) return;
      if (!findWindow(hit)) return;
    }
    sendTo(hit, WM_SETCURSOR, hit, MAKELPARAM(hitCode, message));
    target = findWindow(hit);
    if (!target) return;

    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
      bool wantsDouble = (target->windowClass->info.style & CS_DBLCLKS) != 0 || hitCode != HTCLIENT;
      int slack = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
      DWORD now = currentDisplay().now();
      bool isDouble = wantsDouble && state.lastClickWindow == hit && state.lastClickMessage == message &&
                      now - state.lastClickTime <= doubleClickTime &&
                      std::abs(screen.x - state.lastClickPoint.x) <= slack &&
                      std::abs(screen.y - state.lastClickPoint.y) <= slack;
      if (isDouble) {
        message = message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
        state.lastClickWindow = 0;
      } else {
        state.lastClickWindow = hit;
        state.lastClickMessage = message;
        state.lastClickTime = now;
        state.lastClickPoint = screen;
      }
    }
    if (hitCode == HTCLIENT) {
      POINT client = screen;
      ScreenToClient(hit, &client);
      postInput(hit, message, keyState, MAKELPARAM(client.x, client.y), screen);
    } else {
      UINT ncMessage = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
      postInput(hit, ncMessage, static_cast<WPARAM>(hitCode), MAKELPARAM(screen.x, screen.y), screen);
    }
  }

  void focusEvent(HWND topLevel, bool gained) override {
    WindowSystemState& state = windowSystem();
    Window* top = findWindow(topLevel);
    if (!top) return;
    if (gained) {
      if (!top->enabledFlag()) {
        // The desktop gave the keyboard to a window under a modal box: it goes on to the box.
        bringModalBoxForward(topLevel);
      } else if (state.focus.active() != topLevel && top->kind != TopLevelKind::Popup) {
        state.focus.activate(topLevel, WA_ACTIVE);
      }
    } else if (state.focus.active() == topLevel) {
      state.focus.activate(0, WA_INACTIVE);
    }
  }

  void frameEvent(HWND topLevel, const RECT& frame) override {
    Window* top = findWindow(topLevel);
    if (!top) return;
    applyPosition(topLevel, 0, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                  SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void closeEvent(HWND topLevel) override {
    Window* top = findWindow(topLevel);
    if (!top) return;
    if (!top->enabledFlag()) {
      MessageBeep(0);
      return;
    }
    PostMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  void inputInterrupted(HWND) override {
    if (pressed_[VK_MENU]) altInterrupted_ = true;
  }

  void framesChanged() override {
    // Every window keeps its outer rectangle; its client area follows the frame that is drawn
    // now (sizing messages included), and everything is painted again, frames too.
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND handle : tops) {
      Window* w = findWindow(handle);
      if (!w || w->isChild() || w->kind == TopLevelKind::Popup) continue;
      // An icon becomes the icon of the new arrangement (the window manager's, or ours): the
      // window comes back to its place for the new frame, and is minimized again from there.
      bool minimized = w->minimized;
      if (minimized) ShowWindow(handle, SW_SHOWNOACTIVATE);
      w = findWindow(handle);
      if (!w) continue;
      RECT r = w->rect;
      applyPosition(handle, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      Window* again = findWindow(handle);
      if (!again) continue;
      ensureImage(*again);
      invalidateWindow(*again, nullptr, true, true);
      notifyDisplayChanged(*again);
      if (minimized) ShowWindow(handle, SW_SHOWMINNOACTIVE);
    }
  }

  void minimizeEvent(HWND topLevel, bool minimized) override {
    if (!findWindow(topLevel)) return;
    // The desktop activates what it restores; the focus event that follows says so.
    ShowWindow(topLevel, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
  }

  void frameMetricsChanged() override {
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND handle : tops) {
      Window* w = findWindow(handle);
      if (!w || w->isChild() || w->kind == TopLevelKind::Popup || w->minimized) continue;
      // The same rectangle laid out with the new frame shows how far each edge moves.
      RECT r = w->rect;
      RECT before = w->client;
      RECT after = computeClient(*w, r);
      w = findWindow(handle);
      if (!w) continue;
      int width = r.right - r.left, height = r.bottom - r.top;
      RECT grown{r.left + before.left - after.left, r.top + before.top - after.top,
                 r.right + (width - after.right) - (width - before.right),
                 r.bottom + (height - after.bottom) - (height - before.bottom)};
      if (EqualRect(&grown, &r)) continue;
      applyPosition(handle, 0, grown.left, grown.top, grown.right - grown.left, grown.bottom - grown.top,
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }

  void exposeEvent(HWND topLevel, const RECT& area) override {
    Window* top = findWindow(topLevel);
    if (!top) return;
    if (top->image) {
      presentRect(*top, area);
      currentDisplay().flush();
    } else
      invalidateWindow(*top, nullptr, true, true);
  }

 private:
  bool pressed_[256] = {};
  bool altInterrupted_ = false;  // something came between the held Alt's press and its release
};

}  // namespace

DisplayEvents& windowManagerEvents() {
  static InputRouter router;
  return router;
}

}  // namespace platform
