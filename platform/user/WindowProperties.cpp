// The questions and settings of one window: state, text, relations, window longs and extra
// bytes, coordinates and hit finding.
#include <algorithm>
#include <cstring>

#include "platform/kernel/CodePage.h"
#include "platform/session/SessionProtocol.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {
namespace {

// Answers questions about single windows and changes their settings, starting from a lookup of the
// handle. When the handle is not a window of this program, several functions ask the session link
// about another program's window, while the rest answer 0 or FALSE. The text functions send
// WM_SETTEXT, WM_GETTEXT or WM_GETTEXTLENGTH, so the window procedure has the last word. Procedure
// addresses may not fit in a LONG, so GetWindowLong hands out a token for each procedure from the
// shared state, and the setters turn tokens back into addresses.
LONG tokenFor(WNDPROC procedure) {
  WindowSystemState& state = windowSystem();
  for (auto& [token, known] : state.procedureTokens)
    if (known == procedure) return token;
  LONG token = state.nextProcedureToken++;
  state.procedureTokens[token] = procedure;
  return token;
}

// A value a program got from GetWindowLong(GWL_WNDPROC) or a procedure address that fits.
WNDPROC procedureFrom(LONG value) {
  // Only tokens already in the table resolve. On null SetWindowLong refuses the value, while
  // resolveProcedure goes on with the address it was given.
  auto& tokens = windowSystem().procedureTokens;
  auto found = tokens.find(value);
  return found == tokens.end() ? nullptr : found->second;
}

// Deepest visible child of parent at point (screen) or parent itself; skips nothing else.
HWND childAt(Window& parent, POINT screen, bool deep) {
  POINT origin = clientOrigin(parent);
  RECT client{origin.x, origin.y, origin.x + (parent.client.right - parent.client.left),
              origin.y + (parent.client.bottom - parent.client.top)};
  // A point on the parent's caption or border lies outside its client area, so the parent itself
  // is the answer.
  if (!PtInRect(&client, screen)) return parent.handle;
  // The list is in z-order, topmost first, so the first hit wins where siblings overlap. A hidden
  // child is passed over together with everything inside it.
  for (HWND handle : parent.children) {
    Window* child = findWindow(handle);
    if (!child || !child->visibleFlag()) continue;
    POINT at = windowOrigin(*child);
    RECT r{at.x, at.y, at.x + (child->rect.right - child->rect.left),
           at.y + (child->rect.bottom - child->rect.top)};
    if (PtInRect(&r, screen)) return deep ? childAt(*child, screen, true) : handle;
  }
  return parent.handle;
}

}  // namespace

// Accepts either a token or a real address. Only a value that fits in 32 bits can be a token; the
// casts keep its bit pattern, so 0x7F000001 finds the first procedure handed out. A low address
// that is not in the table comes back unchanged.
WNDPROC resolveProcedure(WNDPROC procedure) {
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(procedure);
  if (value <= 0xFFFFFFFFu) {
    if (WNDPROC known = procedureFrom(static_cast<LONG>(static_cast<DWORD>(value)))) return known;
  }
  return procedure;
}

HWND windowAtScreenPoint(POINT screen, bool skipDisabled) {
  for (HWND top : windowSystem().topLevels) {
    Window* w = findWindow(top);
    // A top-level window's rect is in screen coordinates, so the point can be tested against it
    // directly.
    if (!w || !w->visibleFlag() || !PtInRect(&w->rect, screen)) continue;
    HWND hit = childAt(*w, screen, true);
    if (skipDisabled) {
      Window* h = findWindow(hit);
      // A disabled hit ends the search with 0 instead of going on to the window behind it. Only
      // the hit itself is tested, not its parents.
      if (h && !h->enabledFlag()) return 0;
    }
    return hit;
  }
  return 0;
}

}  // namespace platform

using namespace platform;

// A handle that is no window of this program may be one of another program of the session.
BOOL IsWindow(HWND window) {
  return findWindow(window) != nullptr || (window && window == windowSystem().desktop) ||
         sessionlink::isForeignWindow(window);
}

BOOL IsWindowVisible(HWND window) {
  Window* w = findWindow(window);
  if (!w) return sessionlink::foreignVisible(window);
  // The window's own WS_VISIBLE bit is not enough: a control in a hidden parent answers FALSE.
  return reallyVisible(*w);
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = findWindow(window);
  if (!w) return sessionlink::foreignEnabled(window);
  // Looks at this window's flag alone; a control whose parent is disabled still answers TRUE.
  return w->enabledFlag();
}

BOOL IsChild(HWND parent, HWND window) {
  return parent && isDescendant(parent, window);
}

BOOL IsIconic(HWND window) {
  Window* w = findWindow(window);
  if (!w) {
    const ForeignWindow* foreign = sessionlink::foreignTopLevel(window);
    return foreign && (foreign->flags & session::kWindowMinimized);
  }
  return w->minimized;
}

// A null text is sent as an empty string, so a WM_SETTEXT handler gets a valid pointer from here.
// The result is the handler's answer reduced to TRUE or FALSE.
BOOL SetWindowText(HWND window, LPCSTR text) {
  if (!findWindow(window)) {
    if (!sessionlink::isForeignWindow(window)) return FALSE;
    return sessionlink::sendForeign(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""))
               ? TRUE
               : FALSE;
  }
  return sendTo(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if (!findWindow(window)) {
    // Another program's window answers with its own text, as WM_GETTEXT would.
    buffer[0] = 0;
    if (!sessionlink::inSession()) return 0;
    return static_cast<int>(sessionlink::sendForeign(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                                     reinterpret_cast<LPARAM>(buffer)));
  }
  // Emptied first, so a procedure that does not handle WM_GETTEXT still leaves a terminated
  // string.
  buffer[0] = 0;
  return static_cast<int>(
      sendTo(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
  if (!findWindow(window))
    return sessionlink::inSession()
               ? static_cast<int>(sessionlink::sendForeign(window, WM_GETTEXTLENGTH, 0, 0))
               : 0;
  return static_cast<int>(sendTo(window, WM_GETTEXTLENGTH, 0, 0));
}

// Returns whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = findWindow(window);
  if (!w) {
    // Stays 0, and so answers FALSE, if the call to the other program stores nothing.
    int64_t wasDisabled = 0;
    sessionlink::callForeign(window, session::WindowOperation::EnableWindow, {enable ? 1 : 0, 0, 0, 0, 0, 0},
                             &wasDisabled);
    return wasDisabled ? TRUE : FALSE;
  }
  BOOL wasDisabled = w->enabledFlag() ? FALSE : TRUE;
  bool wanted = enable != FALSE;
  // Nothing changes, so no WM_ENABLE is sent and the focus and capture stay put.
  if (w->enabledFlag() == wanted) return wasDisabled;
  if (wanted) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    w->style |= WS_DISABLED;
    WindowSystemState& state = windowSystem();
    // A disabled window keeps neither the keyboard nor the mouse.
    if (state.focus.focus() == window || isDescendant(window, state.focus.focus())) state.focus.setFocus(0);
    // A control inside it holding the mouse (a button pressed when a modal box disables its
    // window) is told to stop, or the box could never be clicked.
    HWND capture = state.focus.capture();
    if (capture && (capture == window || isDescendant(window, capture))) {
      sendTo(capture, WM_CANCELMODE, 0, 0);
      // The WM_CANCELMODE handler may have released the mouse or passed it to another window; the
      // capture is dropped only if the same window still holds it.
      if (state.focus.capture() == capture) state.focus.releaseCapture();
    }
  }
  // Looked up again because the WM_CANCELMODE handler may have destroyed the window.
  if (Window* again = findWindow(window)) notifyDisplayChanged(*again);
  sendTo(window, WM_ENABLE, wanted ? TRUE : FALSE, 0);
  return wasDisabled;
}

// The first match in z-order wins, and a null argument matches anything: with both null the
// frontmost window of this program is found. Class names are compared without regard to case,
// captions exactly.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  ensureWindowSystem();
  for (HWND top : windowSystem().topLevels) {
    Window* w = findWindow(top);
    if (!w) continue;
    if (className && !IS_INTRESOURCE(className) && !sameTextIgnoringCase(w->windowClass->name, className))
      continue;
    // A small integer in place of the name pointer is a class atom and is compared as a number.
    if (className && IS_INTRESOURCE(className) &&
        w->windowClass->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className)))
      continue;
    if (windowName && w->text != windowName) continue;
    return top;
  }
  // Then every other program's, by what the session knows of them.
  if (className && IS_INTRESOURCE(className)) return 0;
  // Searches by atom have ended above, since these records are matched by class name.
  for (const ForeignWindow* foreign : sessionlink::foreignTopLevels()) {
    if (className && !sameTextIgnoringCase(foreign->className, className)) continue;
    if (windowName && foreign->caption != windowName) continue;
    return foreign->handle;
  }
  return 0;
}

HWND GetParent(HWND window) {
  Window* w = findWindow(window);
  if (!w) return sessionlink::foreignParent(window);
  if (w->isChild()) return w->parent;
  // An owned window without WS_POPUP answers 0 here; GetWindow with GW_OWNER still gives its
  // owner.
  return (w->style & WS_POPUP) ? w->owner : 0;
}

HWND GetWindow(HWND window, UINT relation) {
  WindowSystemState& state = windowSystem();
  // The desktop has no siblings or owner to report; its GW_CHILD is the frontmost top-level
  // window, where a walk through them all can begin.
  if (window && window == state.desktop) {
    if (relation != GW_CHILD) return 0;
    for (HWND top : state.topLevels)
      if (findWindow(top)) return top;
    return 0;
  }
  Window* w = findWindow(window);
  if (!w) return 0;
  if (relation == GW_CHILD) {
    for (HWND child : w->children)
      if (findWindow(child)) return child;
    return 0;
  }
  if (relation == GW_OWNER) return w->isChild() ? 0 : w->owner;
  const std::vector<HWND>* siblings = &state.topLevels;
  if (w->isChild()) {
    Window* parent = findWindow(w->parent);
    if (!parent) return 0;
    siblings = &parent->children;
  }
  // Walked in place: GetDlgItem and the dialog's Tab order step through a parent's children one
  // GW_HWNDNEXT at a time, so a copy of the list per step made those walks quadratic.
  const std::vector<HWND>& list = *siblings;
  // Handles that no longer resolve are stepped over, so a stale entry does not end a walk early.
  auto firstLive = [&](auto from, auto to) -> HWND {
    for (auto it = from; it != to; ++it)
      if (findWindow(*it)) return *it;
    return 0;
  };
  switch (relation) {
    case GW_HWNDFIRST:
      return firstLive(list.begin(), list.end());
    case GW_HWNDLAST:
      return firstLive(list.rbegin(), list.rend());
    case GW_HWNDNEXT: {
      auto at = std::find(list.begin(), list.end(), window);
      // With siblings A, B, C, the next after A is B and the next after C is 0. A window missing
      // from the list also answers 0.
      return at == list.end() ? 0 : firstLive(at + 1, list.end());
    }
    case GW_HWNDPREV: {
      // Searches from the back, so one step further in this direction is one place nearer the
      // front: from C the answer is B.
      auto at = std::find(list.rbegin(), list.rend(), window);
      return at == list.rend() ? 0 : firstLive(at + 1, list.rend());
    }
    default:
      return 0;
  }
}

// Negative indexes name fixed fields; from 0 upwards the index is a byte offset into the class's
// extra bytes.
LONG GetWindowLong(HWND window, int index) {
  Window* w = findWindow(window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_ID:
      return w->id;
    case GWL_USERDATA:
      // Cut down to a LONG; GetWindowLongPtr returns the full value.
      return static_cast<LONG>(w->userData);
    case GWL_HINSTANCE:
      return static_cast<LONG>(w->instance);
    case GWL_HWNDPARENT:
      return static_cast<LONG>(w->isChild() ? w->parent : w->owner);
    case GWL_WNDPROC:
      return tokenFor(w->procedure);
    default:
      break;
  }
  // The whole LONG must fit: with 8 extra bytes and a 4-byte LONG, offset 4 is the last valid one
  // and 5 answers 0.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return 0;
  LONG value = 0;
  // Copied bytewise because the offset need not be aligned for a LONG.
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

// Returns the previous value, or 0 on failure, so a 0 alone does not tell a failure from an old
// value of 0.
LONG SetWindowLong(HWND window, int index, LONG value) {
  Window* w = findWindow(window);
  if (!w) return 0;
  LONG previous = GetWindowLong(window, index);
  switch (index) {
    case GWL_STYLE: {
      // The parent relation cannot change through the style.
      DWORD keep = w->style & static_cast<DWORD>(WS_CHILD | WS_POPUP);
      // Only the stored bits change; nothing is repainted or laid out here. A child given a style
      // with WS_POPUP stays a child and does not gain that bit.
      w->style = (static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_CHILD | WS_POPUP)) | keep;
      return previous;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return previous;
    case GWL_ID:
      w->id = value;
      return previous;
    case GWL_USERDATA:
      w->userData = value;
      return previous;
    case GWL_WNDPROC: {
      WNDPROC procedure = procedureFrom(value);
      if (!procedure) return 0;  // not a procedure this platform handed out
      w->procedure = procedure;
      return previous;
    }
    default:
      break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return 0;
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return previous;
}

// Gives the procedure as its real address, not as a token, and user data at full width.
LPARAM GetWindowLongPtr(HWND window, int index) {
  Window* w = findWindow(window);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LPARAM>(w->procedure);
    case GWL_USERDATA:
      return w->userData;
    default:
      break;
  }
  if (index < 0) return GetWindowLong(window, index);
  // Needs room for an LPARAM: where that is 8 bytes, a class with 4 extra bytes answers 0 at
  // offset 0, though GetWindowLong can read there.
  if (static_cast<size_t>(index) + sizeof(LPARAM) > w->extra.size()) return 0;
  LPARAM value = 0;
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

LPARAM SetWindowLongPtr(HWND window, int index, LPARAM value) {
  Window* w = findWindow(window);
  if (!w) return 0;
  LPARAM previous = GetWindowLongPtr(window, index);
  switch (index) {
    case GWL_WNDPROC: {
      // Takes a token from GetWindowLong as well as an address from GetWindowLongPtr, so a
      // subclassing program can restore the old procedure from either.
      WNDPROC procedure = resolveProcedure(reinterpret_cast<WNDPROC>(value));
      if (!procedure) return 0;
      w->procedure = procedure;
      return previous;
    }
    case GWL_USERDATA:
      w->userData = value;
      return previous;
    default:
      break;
  }
  // The remaining fixed fields hold no more than a LONG here, so the value is narrowed.
  if (index < 0) return SetWindowLong(window, index, static_cast<LONG>(value));
  if (static_cast<size_t>(index) + sizeof(LPARAM) > w->extra.size()) return 0;
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return previous;
}

WORD GetWindowWord(HWND window, int index) {
  Window* w = findWindow(window);
  if (!w) return 0;
  // Keeps the low 16 bits of the LONG.
  if (index < 0) return static_cast<WORD>(GetWindowLong(window, index));
  if (static_cast<size_t>(index) + sizeof(WORD) > w->extra.size()) return 0;
  WORD value = 0;
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

int GetDlgCtrlID(HWND window) {
  Window* w = findWindow(window);
  // A top-level window answers 0 even if SetWindowLong stored an id in it.
  return (w && w->isChild()) ? w->id : 0;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  if (window && window == windowSystem().desktop) {
    *rect = hasDisplay() ? currentDisplay().screenRect() : RECT{0, 0, 1024, 768};
    return TRUE;
  }
  Window* w = findWindow(window);
  if (!w) return sessionlink::foreignRect(window, rect) ? TRUE : FALSE;
  // A child's rect is relative to its parent's client area, so the position comes from
  // windowOrigin and only the size from rect.
  POINT origin = windowOrigin(*w);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
               origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  if (window && window == windowSystem().desktop) return GetWindowRect(window, rect);
  Window* w = findWindow(window);
  // Another program's window is not asked about here, unlike in GetWindowRect.
  if (!w) return FALSE;
  *rect = RECT{0, 0, std::max(0, static_cast<int>(w->client.right - w->client.left)),
               std::max(0, static_cast<int>(w->client.bottom - w->client.top))};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = findWindow(window);
  if (!point) return FALSE;
  // For the desktop the point is left as it is and the call succeeds, its client coordinates being
  // those of the screen.
  if (!w) return window == windowSystem().desktop;
  POINT origin = clientOrigin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = findWindow(window);
  if (!point) return FALSE;
  if (!w) return window == windowSystem().desktop;
  POINT origin = clientOrigin(*w);
  // The reverse of ClientToScreen: with the client origin at (100,80), screen point (130,95)
  // becomes (30,15).
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  // Disabled windows can be the answer; hidden ones are still passed over.
  return windowAtScreenPoint(point, false);
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* w = findWindow(parent);
  if (!w) return 0;
  // point is in the parent's client coordinates; the parent itself answers outside its children.
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  if (!PtInRect(&client, point)) return 0;
  // Looks at direct children only, and hidden or disabled ones count too. Their rects are already
  // in the same coordinates as the point, so nothing is converted.
  for (HWND handle : w->children) {
    Window* child = findWindow(handle);
    if (child && PtInRect(&child->rect, point)) return handle;
  }
  return parent;
}
