// What the window manager may offer for a window, from its style: the Motif hints that every
// common window manager reads for the buttons of a frame and the actions of its menu. A window
// without a maximize box gets no maximize button and cannot be maximized by the desktop; dialogs
// and message boxes (a modal frame) are neither sized, minimized nor maximized. What the window
// manager does anyway (a minimize) is read back from its WM_STATE.
#include <X11/Xatom.h>

#include "platform/display/x11/X11DisplayInternal.h"

namespace platform::x11 {
namespace {

// The layout of _MOTIF_WM_HINTS: five 32-bit fields, of which the first says that the second
// (the functions offered) and the third (the decorations drawn) are given.
constexpr unsigned long kFunctionsAndDecorationsGiven = 0x3;
constexpr unsigned long kMoveAlways = 1u << 2;                // a function
constexpr unsigned long kBorderAndTitle = 1u << 1 | 1u << 3;  // decorations

struct MotifHints {
  unsigned long flags = kFunctionsAndDecorationsGiven;
  unsigned long functions = kMoveAlways;
  unsigned long decorations = kBorderAndTitle;
  unsigned long inputMode = 0;
  unsigned long status = 0;
};

MotifHints motifHintsFor(const TopLevelWindow& window) {
  // What each part of the style offers: a function and the decoration that shows it.
  struct Offer {
    bool given;
    unsigned long function;
    unsigned long decoration;
  } offers[] = {
      {window.resizable, 1u << 1, 1u << 2},    // resize, the resize handles
      {window.minimizeBox, 1u << 3, 1u << 5},  // minimize, its button
      {window.maximizeBox, 1u << 4, 1u << 6},  // maximize, its button
      {window.systemMenu, 1u << 5, 1u << 4},   // close, the window menu
  };
  MotifHints hints;
  for (const Offer& offer : offers) {
    if (!offer.given) continue;
    hints.functions |= offer.function;
    hints.decorations |= offer.decoration;
  }
  return hints;
}

}  // namespace

void X11Display::setDecorationHints(const Shown& shown) {
  // Menus have no frame to decorate; the window manager never sees them.
  if (shown.info.kind == TopLevelKind::Popup) return;
  MotifHints hints = motifHintsFor(shown.info);
  XChangeProperty(x_, shown.xid, atoms_[kMotifWmHints], atoms_[kMotifWmHints], 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), 5);
}

bool X11Display::fillsTheScreen(const Shown& shown) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool fills = false;
  if (XGetWindowProperty(x_, shown.xid, atoms_[kNetWmState], 0, 32, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    const Atom* states = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      fills = fills || states[i] == atoms_[kNetWmStateMaximizedVert] ||
              states[i] == atoms_[kNetWmStateMaximizedHorz] || states[i] == atoms_[kNetWmStateFullscreen];
    }
  }
  if (data) XFree(data);
  return fills;
}

// The window manager iconified or restored a window (WM_STATE). A window that may not be
// minimized (a dialog, a message box, which openbox minimizes whatever the hints say) or that
// waits for a modal box (minimized along with it) comes back at once: on a desktop without a
// task bar nothing would bring it back. Any other change is the core's to follow.
void X11Display::onWindowState(Shown& shown, DisplayEvents& events) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(x_, shown.xid, atoms_[kWmState], 0, 2, False, atoms_[kWmState], &type, &format,
                         &count, &after, &data) == Success &&
      format == 32 && count >= 1)
    state = reinterpret_cast<const long*>(data)[0];
  if (data) XFree(data);
  if (state != IconicState && state != NormalState) return;
  bool iconic = state == IconicState;
  bool first = !shown.stateTold;
  shown.stateTold = true;
  if (first && !iconic && shown.info.minimized) {
    // A window manager that has just started takes an icon of ours as a normal window (it had
    // not yet taken the window over when asked to iconify it): it is asked again.
    XIconifyWindow(x_, shown.xid, screen_);
    XFlush(x_);
    return;
  }
  if (iconic && (!shown.info.minimizeBox || !shown.info.enabled)) {
    XMapRaised(x_, shown.xid);
    XFlush(x_);
    return;
  }
  if (iconic != shown.info.minimized) events.minimizeEvent(shown.info.handle, iconic);
}

// The desktop's work area (_NET_WORKAREA of the first desktop), else the whole screen. Read when
// asked, so that a panel that comes or goes is seen by the next layout.
RECT X11Display::workArea() const {
  RECT screen = screenRect();
  if (lost_) return screen;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  RECT work = screen;
  if (XGetWindowProperty(x_, root_, atoms_[kNetWorkarea], 0, 4, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    const long* area = reinterpret_cast<const long*>(data);
    RECT found{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
               static_cast<LONG>(area[1] + area[3])};
    RECT inside{};
    // A work area must lie on the screen and leave some of it; anything else is not trusted.
    if (IntersectRect(&inside, &found, &screen) && EqualRect(&inside, &found) &&
        found.right - found.left >= 100 && found.bottom - found.top >= 100)
      work = found;
  }
  if (data) XFree(data);
  return work;
}

}  // namespace platform::x11
