// Supports: one X window per top-level window with its title, class, icon, owner, kind,
// always-on-top state and size limits; painting from the core's images with only the dirty
// part copied; keyboard input through the layout and the input method (dead keys and compose);
// mouse buttons, motion and the wheel; focus; moves and resizes by the desktop's window manager
// (the program's answer held until the window manager's steps are over, frames that grow or
// shrink later followed) or, with none running, by any client; the pointer held while a menu is
// open; minimizing and restoring by the window manager, told to the core (a modal box and its
// owner are restored at once); the bell, cursors, screen density and SUMORA_DUMP.
// Not supported: the middle mouse button (no program asks for it) and a keyboard grab for menus
// (the menu's owner keeps the focus, so its keys reach the menu loop anyway).
#include "platform/display/x11/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/display/DumpOnSignal.h"
#include "platform/display/x11/X11DisplayInternal.h"
#include "platform/display/x11/X11Text.h"
#include "platform/kernel/Programs.h"

namespace platform::x11 {
namespace {

// Xlib reports protocol errors (a focus request for a window the server has just unmapped,
// say) through a process-wide handler whose default ends the process; none of ours is fatal.
int ignoreProtocolError(::Display*, XErrorEvent*) {
  return 0;
}

constexpr long kTopLevelEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                 PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask |
                                 PropertyChangeMask;

int noteLostConnection(::Display*) {
  return 0;
}

// Called by Xlib when the connection breaks. Returning (instead of exiting, Xlib's default)
// leaves the connection marked broken so that pumpEvents can report it and the program end
// through its own message loop.
void keepRunningOnLostConnection(::Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace

X11Display::X11Display(::Display* connection)
    : x_(connection), clipboard_(std::make_unique<X11Clipboard>(connection)) {
  screen_ = DefaultScreen(x_);
  root_ = RootWindow(x_, screen_);
  XSetErrorHandler(ignoreProtocolError);
  XSetIOErrorHandler(noteLostConnection);
  XSetIOErrorExitHandler(x_, keepRunningOnLostConnection, &lost_);
  XInternAtoms(x_, const_cast<char**>(kAtomNames), kAtomCount, False, atoms_);
  // Windows sends repeated key downs without ups while a key is held; X's auto-repeat sends
  // up-down pairs unless asked not to.
  XkbSetDetectableAutoRepeat(x_, True, nullptr);
  calibrateClock();
  settleTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  // A window manager that starts or ends later announces itself on the root window.
  XSelectInput(x_, root_, PropertyChangeMask);
  dotsPerInch_ = readDotsPerInch();
  detectWindowManager();
  programName_ = readProgramName();
  dumpOnSignal().install();
}

X11Display::~X11Display() {
  for (auto& [handle, shown] : windows_) releaseWindow(shown);
  if (settleTimer_ >= 0) close(settleTimer_);
  if (lost_) {
    clipboard_->abandon();
    return;
  }
  clipboard_.reset();
  for (auto& [id, cursor] : cursors_) XFreeCursor(x_, cursor);
  if (inputMethod_) XCloseIM(inputMethod_);
  XCloseDisplay(x_);
}

// Opened at the first key press, not at the start: Xlib reads and parses the compose table
// (twice) when the input method opens, the largest single cost of a start, which a program that
// is only looked at never needs.
void X11Display::openInputMethod() {
  inputMethodOpened_ = true;
  // Xlib picks the input method and its compose table by the C library's character locale,
  // which the programs never set (their own text is the code page). A UTF-8 locale is chosen
  // only for the opening, so dead keys and compose sequences work whatever the process locale.
  std::string previous = std::setlocale(LC_CTYPE, nullptr) ? std::setlocale(LC_CTYPE, nullptr) : "C";
  const char* candidates[] = {"", "C.UTF-8", "en_US.UTF-8"};
  for (const char* candidate : candidates) {
    if (!std::setlocale(LC_CTYPE, candidate) || !XSupportsLocale()) continue;
    XSetLocaleModifiers("");
    inputMethod_ = XOpenIM(x_, nullptr, nullptr, nullptr);
    if (!inputMethod_) {
      // An XMODIFIERS naming an input method server that is not running: use Xlib's own.
      XSetLocaleModifiers("@im=none");
      inputMethod_ = XOpenIM(x_, nullptr, nullptr, nullptr);
    }
    if (inputMethod_) break;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  for (auto& [handle, shown] : windows_) createInputContext(shown);
}

void X11Display::createInputContext(Shown& shown) {
  if (!inputMethod_ || shown.inputContext || shown.info.kind == TopLevelKind::Popup) return;
  shown.inputContext = XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                 XNClientWindow, shown.xid, XNFocusWindow, shown.xid, nullptr);
  if (!shown.inputContext) return;
  long filtered = 0;
  XGetICValues(shown.inputContext, XNFilterEvents, &filtered, nullptr);
  XSelectInput(x_, shown.xid, kTopLevelEvents | filtered);
}

// The server stamps events with a clock of its own. One round trip at the start, whose answer
// carries the server's time and has waited for nothing, relates that clock to ours.
void X11Display::calibrateClock() {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  ::Window clockWindow =
      XCreateWindow(x_, root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  Atom stamp = XInternAtom(x_, "_SUMORA_CLOCK", False);
  XChangeProperty(x_, clockWindow, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(x_, clockWindow, PropertyChangeMask, &event);
  if (!lost_) {
    serverToLocal_ = static_cast<long>(monotonicMilliseconds()) -
                     static_cast<long>(static_cast<DWORD>(event.xproperty.time));
    haveClockOffset_ = true;
  }
  XDestroyWindow(x_, clockWindow);
}

void X11Display::detectWindowManager() {
  // Windows-like frames until the window manager tells what it draws, and the frames drawn
  // here without one: as thick as Windows 3.1 has them, grown with a dense screen.
  auto scaled = [this](int pixels) { return (pixels * dotsPerInch_ + 48) / 96; };
  metrics_.captionHeight = scaled(20);
  metrics_.frameWidth = scaled(4);
  metrics_.dialogFrame = scaled(4);
  metrics_.border = 1;

  std::string selection = "WM_S" + std::to_string(screen_);
  windowManager_ = XGetSelectionOwner(x_, XInternAtom(x_, selection.c_str(), False)) != 0;
  auto readWindowProperty = [this](::Window w, ::Window* out) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool ok = XGetWindowProperty(x_, w, atoms_[kNetSupportingWmCheck], 0, 1, False, XA_WINDOW, &type, &format,
                                 &count, &after, &data) == Success &&
              type == XA_WINDOW && format == 32 && count == 1;
    if (ok) *out = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return ok;
  };
  ::Window check = 0, again = 0;
  ewmhWindowManager_ =
      readWindowProperty(root_, &check) && readWindowProperty(check, &again) && check == again;
  if (ewmhWindowManager_) windowManager_ = true;
  wmCheck_ = ewmhWindowManager_ ? check : 0;
  if (!ewmhWindowManager_) return;
  // Its check window goes when it ends.
  XSelectInput(x_, wmCheck_, StructureNotifyMask);

  // Ask for the extents of a normal window's frame before any window is shown, so that the
  // first layout already agrees with the screen.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  ::Window probe = XCreateWindow(x_, root_, 0, 0, 100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWEventMask, &attributes);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = atoms_[kNetRequestFrameExtents];
  request.xclient.format = 32;
  XSendEvent(x_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(x_);
  DWORD deadline = monotonicMilliseconds() + 300;
  bool answered = false;
  while (!answered && monotonicMilliseconds() < deadline) {
    XEvent event;
    if (XCheckTypedWindowEvent(x_, probe, PropertyNotify, &event)) {
      answered = event.xproperty.atom == atoms_[kNetFrameExtents];
      continue;
    }
    pollfd wait{ConnectionNumber(x_), POLLIN, 0};
    poll(&wait, 1, 20);
  }
  if (answered) {
    Shown probeWindow;
    probeWindow.xid = probe;
    onFrameExtents(probeWindow);
  }
  XDestroyWindow(x_, probe);
}

// The window manager's frame, as _NET_FRAME_EXTENTS gives it (left, right, top, bottom),
// becomes the metrics that GetSystemMetrics and AdjustWindowRect report from then on.
bool X11Display::onFrameExtents(Shown& shown) {
  // A maximized window loses its borders; the frames of the other windows stay as they were,
  // and so must the metrics, or the window would come back from a maximize moved and shorter.
  if (fillsTheScreen(shown)) return false;
  bool changed = false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x_, shown.xid, atoms_[kNetFrameExtents], 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    const unsigned long* extents = reinterpret_cast<unsigned long*>(data);
    long left = static_cast<long>(extents[0]);
    long top = static_cast<long>(extents[2]);
    if (left >= 0 && left < 64 && top >= left && top < 128) {
      FrameMetrics before = metrics_;
      metrics_.frameWidth = static_cast<int>(left);
      metrics_.dialogFrame = static_cast<int>(left);
      metrics_.captionHeight = static_cast<int>(top - left);
      metrics_.border = left > 0 ? 1 : 0;
      changed = before != metrics_;
    }
  }
  if (data) XFree(data);
  return changed;
}

int X11Display::readDotsPerInch() {
  std::string xftDpi;
  if (const char* resources = XResourceManagerString(x_)) {
    XrmInitialize();
    if (XrmDatabase database = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        xftDpi.assign(value.addr, value.size > 0 ? value.size - 1 : 0);
      }
      XrmDestroyDatabase(database);
    }
  }
  return x11::dotsPerInchFrom(xftDpi, DisplayWidth(x_, screen_), DisplayWidthMM(x_, screen_));
}

std::string X11Display::readProgramName() {
  const std::string full = programFilePath();
  if (full.empty()) return "sumora";
  size_t slash = full.rfind('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

void X11Display::windowCreated(const TopLevelWindow& window) {
  if (lost_ || find(window.handle)) return;
  Shown& shown = windows_[window.handle];
  shown.info = window;
  ClientGeometry g = clientGeometryOf(window);

  XSetWindowAttributes attributes{};
  // No background: the server never clears what the core is about to paint, so typing does
  // not flicker; keeping the contents to the top left on a resize serves the same end.
  attributes.background_pixmap = 0;
  attributes.bit_gravity = NorthWestGravity;
  // The client's own position is kept and the frame placed around it, so frame and surface
  // rectangles mean the same with and without a window manager.
  attributes.win_gravity = StaticGravity;
  attributes.override_redirect = window.kind == TopLevelKind::Popup ? True : False;
  attributes.event_mask = kTopLevelEvents;
  attributes.cursor = currentCursor_;
  unsigned long mask = CWBackPixmap | CWBitGravity | CWWinGravity | CWOverrideRedirect | CWEventMask |
                       (currentCursor_ ? CWCursor : 0);
  if (window.kind == TopLevelKind::Popup) {
    attributes.save_under = True;
    mask |= CWSaveUnder;
  }
  shown.xid =
      XCreateWindow(x_, root_, g.x, g.y, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height), 0,
                    CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
  shown.actual = g;
  byXid_[shown.xid] = window.handle;

  XClassHint classHint{};
  std::string className = window.className.empty() ? programName_ : window.className;
  classHint.res_name = const_cast<char*>(programName_.c_str());
  classHint.res_class = const_cast<char*>(className.c_str());
  XSetClassHint(x_, shown.xid, &classHint);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = window.kind == TopLevelKind::Popup ? False : True;
  hints.initial_state = NormalState;
  XSetWMHints(x_, shown.xid, &hints);

  Atom protocols[] = {atoms_[kWmDeleteWindow], atoms_[kNetWmPing]};
  XSetWMProtocols(x_, shown.xid, protocols, 2);
  long pid = static_cast<long>(getpid());
  XChangeProperty(x_, shown.xid, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);

  Atom type = window.kind == TopLevelKind::Dialog  ? atoms_[kNetWmWindowTypeDialog]
              : window.kind == TopLevelKind::Popup ? atoms_[kNetWmWindowTypePopupMenu]
                                                   : atoms_[kNetWmWindowTypeNormal];
  XChangeProperty(x_, shown.xid, atoms_[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);

  if (lastUserTime_ && window.kind != TopLevelKind::Popup) {
    long userTime = static_cast<long>(lastUserTime_);
    XChangeProperty(x_, shown.xid, atoms_[kNetWmUserTime], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&userTime), 1);
  }
  setTitle(shown);
  setSizeHints(shown);
  setDecorationHints(shown);
  setIcon(shown);
  setTransientFor(shown);
  if (window.topmost) setAboveState(shown, true);

  createInputContext(shown);

  shown.target = cairo_xlib_surface_create(x_, shown.xid, DefaultVisual(x_, screen_), g.width, g.height);
  if (window.visible) showOrHide(shown, true);
  XFlush(x_);
}

void X11Display::windowChanged(const TopLevelWindow& window) {
  Shown* shown = find(window.handle);
  if (!shown || lost_) return;
  TopLevelWindow before = shown->info;
  shown->info = window;
  if (window.title != before.title) setTitle(*shown);
  if (window.icon != before.icon) setIcon(*shown);
  if (window.owner != before.owner) setTransientFor(*shown);
  if (window.topmost != before.topmost) setAboveState(*shown, window.topmost);
  if (window.minimized && windowManager_) {
    // The desktop shows the icon; the window keeps the place and limits it returns to.
    if (!before.minimized && window.visible) XIconifyWindow(x_, shown->xid, screen_);
    XFlush(x_);
    return;
  }
  if (window.resizable != before.resizable || window.minTrack.x != before.minTrack.x ||
      window.minTrack.y != before.minTrack.y || window.maxTrack.x != before.maxTrack.x ||
      window.maxTrack.y != before.maxTrack.y || !sameRect(window.frame, before.frame) ||
      !sameRect(window.surface, before.surface)) {
    setSizeHints(*shown);
  }
  if (window.resizable != before.resizable || window.minimizeBox != before.minimizeBox ||
      window.maximizeBox != before.maximizeBox || window.systemMenu != before.systemMenu) {
    setDecorationHints(*shown);
  }
  moveResize(*shown, clientGeometryOf(window));
  followSurfaceSize(*shown);
  if (window.visible != before.visible || (before.minimized && windowManager_)) {
    showOrHide(*shown, window.visible);
  }
  XFlush(x_);
}

void X11Display::windowDestroyed(HWND window) {
  Shown* shown = find(window);
  if (!shown) return;
  if (focusWanted_ == window) focusWanted_ = 0;
  bool heldPointer = shown->xid == pointerHeldBy_;
  releaseWindow(*shown);
  windows_.erase(window);
  if (heldPointer && !lost_) holdPointerForMenus();
  if (!lost_) XFlush(x_);
}

void X11Display::releaseWindow(Shown& shown) {
  if (shown.inputContext && !lost_) XDestroyIC(shown.inputContext);
  shown.inputContext = nullptr;
  // After the connection broke, cairo's X surface would wait for a server that is gone: it
  // is left to the end of the process, as is the connection itself.
  if (shown.target && !lost_) cairo_surface_destroy(shown.target);
  shown.target = nullptr;
  byXid_.erase(shown.xid);
  if (!lost_) XDestroyWindow(x_, shown.xid);
}

void X11Display::setTitle(const Shown& shown) {
  const std::string& title = shown.info.title;
  const unsigned char* utf8 = reinterpret_cast<const unsigned char*>(title.data());
  int length = static_cast<int>(title.size());
  XChangeProperty(x_, shown.xid, atoms_[kNetWmName], atoms_[kUtf8String], 8, PropModeReplace, utf8, length);
  XChangeProperty(x_, shown.xid, atoms_[kNetWmIconName], atoms_[kUtf8String], 8, PropModeReplace, utf8,
                  length);
  // WM_NAME as STRING must be Latin-1; a title beyond it goes as UTF8_STRING, which the
  // window managers that read only WM_NAME still show.
  if (auto latin1 = x11::latin1FromUtf8(title)) {
    XChangeProperty(x_, shown.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1->data()), static_cast<int>(latin1->size()));
    XChangeProperty(x_, shown.xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1->data()), static_cast<int>(latin1->size()));
  } else {
    XChangeProperty(x_, shown.xid, XA_WM_NAME, atoms_[kUtf8String], 8, PropModeReplace, utf8, length);
    XChangeProperty(x_, shown.xid, XA_WM_ICON_NAME, atoms_[kUtf8String], 8, PropModeReplace, utf8, length);
  }
}

void X11Display::setSizeHints(const Shown& shown) {
  const TopLevelWindow& w = shown.info;
  ClientGeometry g = clientGeometryOf(w);
  // The limits are outer sizes; the window manager wants them for the client.
  int extraWidth = widthOf(w.frame) - widthOf(w.surface);
  int extraHeight = heightOf(w.frame) - heightOf(w.surface);
  XSizeHints hints{};
  // The programs place their windows themselves (the calculator from its settings): the
  // window manager is told to keep the position rather than choose one.
  hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  hints.x = g.x;
  hints.y = g.y;
  hints.width = g.width;
  hints.height = g.height;
  hints.win_gravity = StaticGravity;
  if (!w.resizable) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = g.width;
    hints.min_height = hints.max_height = g.height;
  } else {
    if (w.minTrack.x > 0 || w.minTrack.y > 0) {
      hints.flags |= PMinSize;
      hints.min_width = std::max(1, w.minTrack.x - extraWidth);
      hints.min_height = std::max(1, w.minTrack.y - extraHeight);
    }
    if (w.maxTrack.x > 0 && w.maxTrack.y > 0) {
      hints.flags |= PMaxSize;
      hints.max_width = std::max(1, w.maxTrack.x - extraWidth);
      hints.max_height = std::max(1, w.maxTrack.y - extraHeight);
      if (hints.flags & PMinSize) {
        hints.max_width = std::max(hints.max_width, hints.min_width);
        hints.max_height = std::max(hints.max_height, hints.min_height);
      }
    }
  }
  XSetWMNormalHints(x_, shown.xid, &hints);
}

void X11Display::setIcon(const Shown& shown) {
  const WindowIcon* icon = shown.info.iconImage.get();
  if (!icon || icon->pixels.size() != static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height)) {
    XDeleteProperty(x_, shown.xid, atoms_[kNetWmIcon]);
    return;
  }
  std::vector<unsigned long> data = x11::netWmIcon(icon->width, icon->height, icon->pixels.data());
  if (data.empty()) return;
  XChangeProperty(x_, shown.xid, atoms_[kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Display::setTransientFor(const Shown& shown) {
  Shown* owner = shown.info.owner ? find(shown.info.owner) : nullptr;
  if (owner) {
    XSetTransientForHint(x_, shown.xid, owner->xid);
  } else {
    XDeleteProperty(x_, shown.xid, XA_WM_TRANSIENT_FOR);
  }
}

void X11Display::setAboveState(Shown& shown, bool above) {
  if (!shown.mapped || !windowManager_) {
    // Before mapping the window manager reads the property itself; with none running the
    // property is ours to keep, for whatever tool looks.
    if (above) {
      XChangeProperty(x_, shown.xid, atoms_[kNetWmState], XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&atoms_[kNetWmStateAbove]), 1);
    } else {
      XDeleteProperty(x_, shown.xid, atoms_[kNetWmState]);
    }
    if (above && shown.mapped) XRaiseWindow(x_, shown.xid);
    return;
  }
  if (ewmhWindowManager_) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = shown.xid;
    message.xclient.message_type = atoms_[kNetWmState];
    message.xclient.format = 32;
    message.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    message.xclient.data.l[1] = static_cast<long>(atoms_[kNetWmStateAbove]);
    message.xclient.data.l[3] = 1;  // a normal application asks
    XSendEvent(x_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  }
}

void X11Display::moveResize(Shown& shown, const ClientGeometry& wanted) {
  // The core's answer to a frame drag usually is the very geometry the server reported; only
  // a real difference (the core clamped, or moved the window itself) goes back to the server,
  // which keeps a drag from fighting the window manager.
  const ClientGeometry& last = shown.requested.empty() ? shown.actual : shown.requested.back().geometry;
  if (wanted == last || (shown.refused && wanted == *shown.refused)) {
    shown.heldAnswer.reset();
    return;
  }
  // While the window manager holds the window maximized the geometry is its own: a request would
  // become the place the window returns to, and a restore would not bring back the old one.
  if (shown.fillsScreen) return;
  if (shown.windowManagerBusyUntil) {
    shown.heldAnswer = wanted;
    return;
  }
  shown.refused.reset();
  shown.requested.push_back(Shown::Request{wanted, NextRequest(x_)});
  XMoveResizeWindow(x_, shown.xid, wanted.x, wanted.y, static_cast<unsigned>(wanted.width),
                    static_cast<unsigned>(wanted.height));
  if (shown.requested.size() > 16) shown.requested.pop_front();
}

// A geometry the window manager chose: answers to it wait until it has been quiet a moment.
void X11Display::noteWindowManagerStep(Shown& shown) {
  constexpr DWORD kSettleMs = 200;
  shown.heldAnswer.reset();
  shown.windowManagerBusyUntil = monotonicMilliseconds() + kSettleMs;
  if (settleTimer_ < 0) return;
  itimerspec due{};
  due.it_value.tv_sec = kSettleMs / 1000;
  due.it_value.tv_nsec = static_cast<long>(kSettleMs % 1000) * 1000000L;
  if (timerfd_settime(settleTimer_, 0, &due, nullptr) == 0) settleTimerArmed_ = true;
}

void X11Display::sendHeldAnswers() {
  // Read only while armed: every pass of the pump comes here, most with no window manager step.
  if (settleTimer_ >= 0 && settleTimerArmed_) {
    uint64_t expirations = 0;
    if (read(settleTimer_, &expirations, sizeof expirations) > 0) settleTimerArmed_ = false;
  }
  DWORD now = monotonicMilliseconds();
  bool sent = false;
  for (auto& [handle, shown] : windows_) {
    if (!shown.windowManagerBusyUntil || static_cast<int32_t>(now - shown.windowManagerBusyUntil) < 0)
      continue;
    shown.windowManagerBusyUntil = 0;
    std::optional<ClientGeometry> answer = std::move(shown.heldAnswer);
    shown.heldAnswer.reset();
    if (answer) moveResize(shown, *answer);
    sent = sent || answer.has_value();
  }
  if (sent) XFlush(x_);
}

void X11Display::showOrHide(Shown& shown, bool visible) {
  if (visible) {
    // Mapped at the next flush, when the core has painted and presented the whole window: the
    // server then shows the finished picture at once, with one upload on its exposure, instead
    // of each control's drawing as it comes.
    shown.mapPending = true;
    return;
  }
  shown.mapPending = false;
  if (shown.info.kind == TopLevelKind::Popup || !windowManager_) {
    XUnmapWindow(x_, shown.xid);
    shown.mapped = false;
    if (shown.xid == pointerHeldBy_) holdPointerForMenus();
  } else {
    XWithdrawWindow(x_, shown.xid, screen_);
    shown.mapped = false;
  }
}

// The X surface follows the window's size; what the window showed stays at the top left
// (NorthWest bit gravity) until the core presents the new size.
void X11Display::followSurfaceSize(Shown& shown) {
  if (!shown.target) return;
  int width = std::max(1, widthOf(shown.info.surface));
  int height = std::max(1, heightOf(shown.info.surface));
  if (cairo_xlib_surface_get_width(shown.target) != width ||
      cairo_xlib_surface_get_height(shown.target) != height)
    cairo_xlib_surface_set_size(shown.target, width, height);
}

// The display keeps no copy of the picture: an exposure asks the core, whose image it is, to
// present the part again.
void X11Display::present(HWND window, cairo_surface_t* image, const RECT& dirty) {
  Shown* shown = find(window);
  if (!shown || !image || lost_ || !shown->target) return;
  // An unmapped window shows nothing; when it is mapped, its exposure brings the picture.
  if (!shown->mapped) return;
  followSurfaceSize(*shown);
  RECT area = dirty;
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, cairo_xlib_surface_get_width(shown->target));
  area.bottom = std::min(area.bottom, cairo_xlib_surface_get_height(shown->target));
  if (area.right <= area.left || area.bottom <= area.top) return;
  const int imageWidth = cairo_image_surface_get_width(image);
  const int imageHeight = cairo_image_surface_get_height(image);
  cairo_t* cr = cairo_create(shown->target);
  cairo_rectangle(cr, area.left, area.top, widthOf(area), heightOf(area));
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // A window grown before the core has drawn it at its new size is white beyond the core's
  // image until then, as a new window is before its first picture.
  if (area.right > imageWidth || area.bottom > imageHeight) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, imageWidth, imageHeight);
    cairo_clip(cr);
  }
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(shown->target);
}

void X11Display::flush() {
  if (lost_) return;
  for (auto& [handle, shown] : windows_) {
    if (!shown.mapPending) continue;
    shown.mapPending = false;
    // A window manager may have moved a window that was shown before; the program's position
    // holds again when it is shown anew.
    setSizeHints(shown);
    XMapRaised(x_, shown.xid);
  }
  XFlush(x_);
}

void X11Display::activate(HWND window) {
  Shown* shown = find(window);
  if (!shown || lost_ || shown->info.kind == TopLevelKind::Popup) return;
  if (!shown->mapped) {
    // Focus can only go to a viewable window; it follows when the server maps this one.
    focusWanted_ = window;
    return;
  }
  focusWanted_ = 0;
  activationSerial_ = NextRequest(x_);
  XRaiseWindow(x_, shown->xid);
  if (ewmhWindowManager_) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = shown->xid;
    message.xclient.message_type = atoms_[kNetActiveWindow];
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;  // from an application
    message.xclient.data.l[1] = static_cast<long>(lastUserTime_ ? lastUserTime_ : CurrentTime);
    XSendEvent(x_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  } else {
    XSetInputFocus(x_, shown->xid, RevertToParent, CurrentTime);
  }
  XFlush(x_);
}

void X11Display::setCursor(LPCSTR standardCursor) {
  if (lost_) return;
  UINT id = IS_INTRESOURCE(standardCursor) ? LOWORD(standardCursor) : LOWORD(IDC_ARROW);
  unsigned int shape = XC_left_ptr;
  if (id == LOWORD(IDC_WAIT))
    shape = XC_watch;
  else if (id == LOWORD(IDC_IBEAM))
    shape = XC_xterm;
  else if (id == LOWORD(IDC_CROSS))
    shape = XC_crosshair;
  Cursor& cursor = cursors_[shape];
  if (!cursor) cursor = XCreateFontCursor(x_, shape);
  if (cursor == currentCursor_) return;
  currentCursor_ = cursor;
  for (auto& [handle, shown] : windows_) XDefineCursor(x_, shown.xid, cursor);
  XFlush(x_);
}

}  // namespace platform::x11

namespace platform {

std::unique_ptr<Display> createX11Display(std::string* error) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    if (error) *error = "DISPLAY is not set, so there is no X display to show windows on";
    return nullptr;
  }
  ::Display* connection = XOpenDisplay(nullptr);
  if (!connection) {
    if (error) *error = std::string("cannot open the X display \"") + name + "\"";
    return nullptr;
  }
  return std::make_unique<x11::X11Display>(connection);
}

std::unique_ptr<Display> createX11Display(const std::string& argument, std::string* error) {
  std::string why;
  auto display = createX11Display(&why);
  if (!display && error) *error = why.empty() ? "" : "No display: " + why;
  return display;
}

}  // namespace platform
