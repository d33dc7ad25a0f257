// Position, size, z-order and visibility: SetWindowPos and the calls built on it, with the
// WM_GETMINMAXINFO limits enforced on every size change of a top-level window. Moving a child
// repaints it whole (nothing is blitted) and the part of its parent it uncovers; SWP_NOREDRAW
// is therefore not needed and ignored. SW_MAXIMIZE shows the window at its normal size.
#include <algorithm>

#include "platform/session/SessionProtocol.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {
namespace {

// Internal flags of WINDOWPOS, as Windows has them: the client neither moved nor changed size.
constexpr UINT clientDidNotSize = 0x0800;
constexpr UINT clientDidNotMove = 0x1000;

void placeInOrder(Window& w, HWND insertAfter) {
  std::vector<HWND>* order = &windowSystem().topLevels;
  if (w.isChild()) {
    Window* parent = findWindow(w.parent);
    if (!parent) return;
    order = &parent->children;
  }
  std::erase(*order, w.handle);
  auto bandEnd = [&]() {
    size_t at = 0;
    if (!w.isChild())
      while (at < order->size() && findWindow((*order)[at]) && findWindow((*order)[at])->topmost) ++at;
    return at;
  };
  size_t at = 0;
  if (insertAfter == HWND_TOPMOST) {
    w.topmost = true;
    at = 0;
  } else if (insertAfter == HWND_NOTOPMOST) {
    w.topmost = false;
    at = bandEnd();
  } else if (insertAfter == HWND_BOTTOM) {
    at = order->size();
  } else if (insertAfter == HWND_TOP) {
    at = w.topmost ? 0 : bandEnd();
  } else {
    auto found = std::find(order->begin(), order->end(), insertAfter);
    at =
        found == order->end() ? (w.topmost ? 0 : bandEnd()) : static_cast<size_t>(found - order->begin()) + 1;
  }
  order->insert(order->begin() + static_cast<long>(std::min(at, order->size())), w.handle);
}

void clampToLimits(Window& w, int& cx, int& cy) {
  MINMAXINFO limits = queryMinMax(w);
  int maxX = std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
  int maxY = std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
  cx = std::clamp(cx, static_cast<int>(limits.ptMinTrackSize.x), maxX);
  cy = std::clamp(cy, static_cast<int>(limits.ptMinTrackSize.y), maxY);
}

bool isActivatable(const Window& w) {
  return !w.isChild() && w.kind != TopLevelKind::Popup && w.visibleFlag() && !w.destroying;
}

// After window stopped being a place for activation, another top-level window takes it.
void activateAnother(HWND window) {
  WindowSystemState& state = windowSystem();
  if (state.focus.active() != window) return;
  Window* w = findWindow(window);
  HWND owner = w ? w->owner : 0;
  Window* o = findWindow(owner);
  if (o && isActivatable(*o) && o->enabledFlag()) {
    state.focus.activate(owner, WA_ACTIVE);
    return;
  }
  for (HWND candidate : state.topLevels) {
    Window* c = findWindow(candidate);
    if (candidate != window && c && isActivatable(*c) && c->enabledFlag() && !c->minimized) {
      state.focus.activate(candidate, WA_ACTIVE);
      return;
    }
  }
  state.focus.activate(0, WA_INACTIVE);
}

// A minimized window shows its class icon and its title, as Windows 3.1 draws them; the image
// takes the icon's size first, so nothing of the window's old picture stays around it.
void paintIcon(Window& w) {
  HWND handle = w.handle;
  ensureImage(w);
  HDC dc = getWindowDC(handle);
  if (Window* again = findWindow(handle)) paintFrame(*again, dc, again->captionActive);
  ReleaseDC(handle, dc);
}

// The first free place in the row of icons along the bottom of the screen.
RECT iconRect(const Window& w) {
  RECT screen = hasDisplay() ? currentDisplay().screenRect() : RECT{0, 0, 1024, 768};
  int width = minimizedWidth();
  int height = minimizedHeight(w);
  int margin = GetSystemMetrics(SM_CXICON) / 8;
  auto taken = [&](int left) {
    for (HWND other : windowSystem().topLevels) {
      Window* o = findWindow(other);
      if (o && o != &w && o->minimized && o->visibleFlag() && o->rect.left == left) return true;
    }
    return false;
  };
  int left = screen.left + margin;
  while (taken(left) && left + 2 * width <= screen.right) left += width + margin;
  return RECT{left, screen.bottom - margin - height, left + width, screen.bottom - margin};
}

}  // namespace

MINMAXINFO queryMinMax(Window& w) {
  RECT screen = hasDisplay() ? currentDisplay().screenRect() : RECT{0, 0, 1024, 768};
  int frame = frameThickness(w.style, true);
  MINMAXINFO info{};
  info.ptMaxSize = POINT{screen.right - screen.left + 2 * frame, screen.bottom - screen.top + 2 * frame};
  info.ptMaxPosition = POINT{-frame, -frame};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = info.ptMaxSize;
  HWND handle = w.handle;
  sendTo(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  info.ptMinTrackSize.x = std::max(0, static_cast<int>(info.ptMinTrackSize.x));
  info.ptMinTrackSize.y = std::max(0, static_cast<int>(info.ptMinTrackSize.y));
  if (Window* again = findWindow(handle)) {
    again->minTrack = info.ptMinTrackSize;
    again->maxTrack = info.ptMaxTrackSize;
  }
  return info;
}

namespace {

// What one change of place did to a window, for what is drawn again and told afterwards.
struct PositionChange {
  RECT oldRect, oldClient, newRect, newClient;
  bool wasVisible = false, visible = false, restacked = false;

  static bool sameOrigin(const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top; }
  static bool sameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
  }
  bool moved() const { return !sameOrigin(oldRect, newRect); }
  bool sized() const { return !sameSize(oldRect, newRect); }
  bool clientMoved() const { return !sameOrigin(oldClient, newClient); }
  bool clientResized() const { return !sameSize(oldClient, newClient); }
  bool clientChanged(UINT flags) const {
    return sized() || (flags & SWP_FRAMECHANGED) || !EqualRect(&oldClient, &newClient);
  }
};

// The place the window is to take: the request with what it keeps filled in, within a top-level
// window's limits, after the window's own say in WM_WINDOWPOSCHANGING. False when the window
// went meanwhile.
bool settlePosition(Window& w, WINDOWPOS& pos) {
  if (pos.flags & SWP_NOMOVE) {
    pos.x = w.rect.left;
    pos.y = w.rect.top;
  }
  if (pos.flags & SWP_NOSIZE) {
    pos.cx = w.rect.right - w.rect.left;
    pos.cy = w.rect.bottom - w.rect.top;
  }
  const bool topLevel = !w.isChild();
  if (topLevel && !(pos.flags & SWP_NOSIZE)) clampToLimits(w, pos.cx, pos.cy);
  if (!w.alive) return false;
  sendTo(w.handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!w.alive) return false;
  if (topLevel && !(pos.flags & SWP_NOSIZE)) {
    clampToLimits(w, pos.cx, pos.cy);
    if (!w.alive) return false;
  }
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  return true;
}

// Moves the window to its settled place in the z-order; true when a child's place among its
// siblings changed.
bool restack(Window& w, HWND insertAfter) {
  Window* parent = w.isChild() ? findWindow(w.parent) : nullptr;
  std::vector<HWND> before =
      w.isChild() ? (parent ? parent->children : std::vector<HWND>{}) : windowSystem().topLevels;
  placeInOrder(w, insertAfter);
  parent = w.isChild() ? findWindow(w.parent) : nullptr;
  return parent && parent->children != before;
}

void invalidateWithChildren(Window& w) {
  invalidateWindow(w, nullptr, true, true);
  for (HWND child : w.children)
    if (Window* c = findWindow(child)) invalidateArea(w.handle, c->rect);
}

// What the change shows anew: a child's new place and the part of its parent it uncovered, a
// top-level window's changed client; the display learns of a top-level window's new place.
void redrawAfter(Window& w, const PositionChange& change, UINT flags) {
  const bool clientChanged = change.clientChanged(flags);
  if (w.isChild()) {
    // A new place among the siblings shows other parts of them: what overlaps is drawn again.
    if (change.restacked && change.wasVisible && change.visible && !change.moved() && !change.sized())
      invalidateArea(w.parent, change.newRect);
    if (change.wasVisible && (change.moved() || change.sized() || !change.visible)) {
      Region uncovered(change.oldRect);
      if (change.visible) uncovered.subtract(change.newRect);
      for (const RECT& r : uncovered.rects()) invalidateArea(w.parent, r);
    }
    if (change.visible && (change.moved() || clientChanged || !change.wasVisible)) invalidateWithChildren(w);
    return;
  }
  if (clientChanged) invalidateWithChildren(w);
  if (change.visible && !change.wasVisible) invalidateWindow(w, nullptr, true, true);
  notifyDisplayChanged(w);
}

}  // namespace

void applyPosition(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::shared_ptr<Window> w = holdWindow(handle);
  if (!w) return;
  if (w->minimized) flags |= SWP_NOSIZE;  // an icon keeps its size; restoring gives the rest
  const bool topLevel = !w->isChild();
  WINDOWPOS pos{handle, insertAfter, x, y, cx, cy, flags};
  if (!settlePosition(*w, pos)) return;
  flags = pos.flags;

  PositionChange change{w->rect, w->client, RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy}, w->client};
  change.wasVisible = w->visibleFlag();
  if (change.sized() || (flags & SWP_FRAMECHANGED)) {
    change.newClient = computeClient(*w, change.newRect);
    if (!w->alive) return;
  }
  if (!(flags & SWP_NOZORDER)) change.restacked = restack(*w, pos.hwndInsertAfter);
  w->rect = change.newRect;
  w->client = change.newClient;
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  change.visible = w->visibleFlag();
  redrawAfter(*w, change, flags);

  if (!change.moved() && !change.clientMoved()) pos.flags |= clientDidNotMove;
  // WM_SIZE only when the client's size really changed: a redrawn menu bar (SWP_FRAMECHANGED
  // from DrawMenuBar) must not make a program lay itself out again.
  if (!change.clientResized()) pos.flags |= clientDidNotSize;
  sendTo(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (!w->alive) return;
  if (topLevel && !(flags & SWP_NOACTIVATE) && isActivatable(*w) && !(flags & SWP_HIDEWINDOW))
    windowSystem().focus.activate(handle, WA_ACTIVE);
  if (topLevel && !change.visible && change.wasVisible && w->alive) activateAnother(handle);
}

// DefWindowProc's WM_WINDOWPOSCHANGED: the WM_SIZE and WM_MOVE that follow a change.
void sendSizeAndMove(HWND handle, const WINDOWPOS* pos) {
  Window* w = findWindow(handle);
  if (!w || !pos) return;
  if (!(pos->flags & clientDidNotSize)) {
    int width = w->client.right - w->client.left;
    int height = w->client.bottom - w->client.top;
    sendTo(handle, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(width, height));
    w = findWindow(handle);
    if (!w) return;
  }
  if (!(pos->flags & clientDidNotMove)) {
    POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
    sendTo(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  }
}

void hideWindow(HWND handle);

}  // namespace platform

using namespace platform;

// Another program's window is placed by that program, within its own limits.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (!findWindow(window)) {
    int64_t done = 0;
    sessionlink::callForeign(window, session::WindowOperation::SetWindowPos,
                             {insertAfter, x, y, width, height, flags}, &done);
    return done ? TRUE : FALSE;
  }
  applyPosition(window, insertAfter, x, y, width, height, flags);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (!findWindow(window))
    return SetWindowPos(window, HWND_TOP, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
  applyPosition(window, HWND_TOP, x, y, width, height,
                SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
  return TRUE;
}

BOOL BringWindowToTop(HWND window) {
  Window* w = findWindow(window);
  if (!w) return FALSE;
  applyPosition(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  std::shared_ptr<Window> w = holdWindow(window);
  if (!w) {
    int64_t wasVisible = 0;
    sessionlink::callForeign(window, session::WindowOperation::ShowWindow, {command, 0, 0, 0, 0, 0},
                             &wasVisible);
    return wasVisible ? TRUE : FALSE;
  }
  BOOL wasVisible = w->visibleFlag() ? TRUE : FALSE;
  WindowSystemState& state = windowSystem();
  bool topLevel = !w->isChild();
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      sendTo(window, WM_SHOWWINDOW, FALSE, 0);
      if (!w->alive) return wasVisible;
      if (state.focus.focus() == window || isDescendant(window, state.focus.focus())) {
        if (w->isChild()) state.focus.setFocus(w->parent);
      }
      applyPosition(window, 0, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!w->minimized && topLevel) {
        w->restored = w->rect;
        w->minimized = true;
        RECT icon = iconRect(*w);
        w->rect = icon;
        w->client = computeClient(*w, icon);
        if (!w->alive) return wasVisible;
        paintIcon(*w);
        sendTo(window, WM_SIZE, SIZE_MINIMIZED,
               MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        if (!w->alive) return wasVisible;
      }
      if (!wasVisible) {
        sendTo(window, WM_SHOWWINDOW, TRUE, 0);
        if (!w->alive) return wasVisible;
      }
      w->style |= WS_VISIBLE;
      notifyDisplayChanged(*w);
      if (command == SW_SHOWMINIMIZED)
        state.focus.activate(window, WA_ACTIVE);
      else if (command == SW_MINIMIZE)
        activateAnother(window);
      return wasVisible;
    }
    default:
      break;
  }
  bool restore = command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_SHOWNOACTIVATE ||
                 command == SW_SHOWMAXIMIZED;
  bool unminimized = w->minimized && restore;
  if (unminimized) {
    w->minimized = false;
    w->rect = w->restored;
    w->client = computeClient(*w, w->rect);
    if (!w->alive) return wasVisible;
    // Everything comes back over the icon: the frame, the client area and every child.
    invalidateWindow(*w, nullptr, true, true);
    for (HWND child : w->children)
      if (Window* c = findWindow(child)) invalidateArea(window, c->rect);
    sendTo(window, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    if (!w->alive) return wasVisible;
    notifyDisplayChanged(*w);
  }
  bool activate = topLevel && w->kind != TopLevelKind::Popup &&
                  (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                   command == SW_SHOWMAXIMIZED);
  // An active icon had no keyboard focus; the window it becomes takes it.
  if (unminimized && state.focus.active() == window && !isDescendant(window, state.focus.focus()) &&
      state.focus.focus() != window)
    state.focus.setFocus(window);
  if (!wasVisible) {
    sendTo(window, WM_SHOWWINDOW, TRUE, 0);
    if (!w->alive) return wasVisible;
    applyPosition(window, 0, 0, 0, 0, 0,
                  SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0u : SWP_NOACTIVATE));
  } else if (activate) {
    state.focus.activate(window, WA_ACTIVE);
  }
  return wasVisible;
}
