// The X display's class, shared by its two source files (windows and painting in
// X11Display.cpp, the event pump and input in X11Input.cpp). Holds Xlib's names, so nothing
// outside this folder includes it; the rest of the platform knows only X11Display.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Display.h"
#include "platform/display/x11/selection/X11Clipboard.h"

namespace platform::x11 {

inline bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline int widthOf(const RECT& r) {
  return r.right - r.left;
}
inline int heightOf(const RECT& r) {
  return r.bottom - r.top;
}

// Where an X window stands on the root, in pixels: the core's surface, which is the part of
// the frame inside the window manager's decorations.
struct ClientGeometry {
  int x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ClientGeometry&) const = default;
};

inline ClientGeometry clientGeometryOf(const TopLevelWindow& window) {
  ClientGeometry g;
  g.x = window.frame.left + window.surface.left;
  g.y = window.frame.top + window.surface.top;
  g.width = std::max(1, widthOf(window.surface));
  g.height = std::max(1, heightOf(window.surface));
  return g;
}

inline DWORD monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                            static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// The atoms the display sets or reads, interned in one round trip.
enum AtomId {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmPing,
  kNetWmName,
  kNetWmIconName,
  kUtf8String,
  kNetWmIcon,
  kNetWmPid,
  kNetWmState,
  kNetWmStateAbove,
  kNetWmWindowType,
  kNetWmWindowTypeNormal,
  kNetWmWindowTypeDialog,
  kNetWmWindowTypePopupMenu,
  kNetFrameExtents,
  kNetRequestFrameExtents,
  kNetActiveWindow,
  kNetSupportingWmCheck,
  kNetWmUserTime,
  kMotifWmHints,
  kNetWmStateMaximizedVert,
  kNetWmStateMaximizedHorz,
  kNetWmStateFullscreen,
  kNetWorkarea,
  kWmState,
  kAtomCount
};
inline const char* const kAtomNames[kAtomCount] = {"WM_PROTOCOLS",
                                                   "WM_DELETE_WINDOW",
                                                   "_NET_WM_PING",
                                                   "_NET_WM_NAME",
                                                   "_NET_WM_ICON_NAME",
                                                   "UTF8_STRING",
                                                   "_NET_WM_ICON",
                                                   "_NET_WM_PID",
                                                   "_NET_WM_STATE",
                                                   "_NET_WM_STATE_ABOVE",
                                                   "_NET_WM_WINDOW_TYPE",
                                                   "_NET_WM_WINDOW_TYPE_NORMAL",
                                                   "_NET_WM_WINDOW_TYPE_DIALOG",
                                                   "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                                   "_NET_FRAME_EXTENTS",
                                                   "_NET_REQUEST_FRAME_EXTENTS",
                                                   "_NET_ACTIVE_WINDOW",
                                                   "_NET_SUPPORTING_WM_CHECK",
                                                   "_NET_WM_USER_TIME",
                                                   "_MOTIF_WM_HINTS",
                                                   "_NET_WM_STATE_MAXIMIZED_VERT",
                                                   "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                   "_NET_WM_STATE_FULLSCREEN",
                                                   "_NET_WORKAREA",
                                                   "WM_STATE"};

// What the display keeps of one top-level window.
struct Shown {
  TopLevelWindow info;
  ::Window xid = 0;
  XIC inputContext = nullptr;
  cairo_surface_t* target = nullptr;  // the X window as cairo sees it
  ClientGeometry actual;              // as the server last reported it
  struct Request {
    ClientGeometry geometry;
    unsigned long serial = 0;  // of the request that asked for it
  };
  std::deque<Request> requested;  // sent to the server, not yet confirmed
  // The last request that the window manager answered with a geometry of its own: asking for
  // it again would only start a tug of war.
  std::optional<ClientGeometry> refused;
  // The window manager changes a geometry in steps (a restore: the old place with the
  // maximized height, then the height): the core's answer to a step would become the window
  // manager's next request and win. It waits, and goes only when the window manager is done.
  std::optional<ClientGeometry> heldAnswer;
  DWORD windowManagerBusyUntil = 0;
  bool mapped = false;
  bool mapPending = false;   // shown by the core, mapped at the next flush
  bool fillsScreen = false;  // the window manager has it maximized or full screen
  bool stateTold = false;    // the window manager has set its WM_STATE since it took it over
};

class X11Display final : public Display {
 public:
  explicit X11Display(::Display* connection);
  ~X11Display() override;

  const char* name() const override { return "x11"; }
  // With no window manager running nobody else draws captions and frames.
  bool drawsFrames() const override { return !windowManager_; }
  bool caretBlinks() const override { return true; }
  FrameMetrics frameMetrics() const override { return metrics_; }
  int dotsPerInch() const override { return dotsPerInch_; }
  RECT screenRect() const override {
    return RECT{0, 0, DisplayWidth(x_, screen_), DisplayHeight(x_, screen_)};
  }
  RECT workArea() const override;

  void windowCreated(const TopLevelWindow& window) override;
  void windowChanged(const TopLevelWindow& window) override;
  void windowDestroyed(HWND window) override;
  void present(HWND window, cairo_surface_t* image, const RECT& dirty) override;
  void activate(HWND window) override;
  void setCursor(LPCSTR standardCursor) override;
  void beep() override {
    if (lost_) return;
    XBell(x_, 0);
    XFlush(x_);
  }
  bool pumpEvents(DisplayEvents& events, int timeoutMs) override;
  DesktopClipboard* desktopClipboard() override { return clipboard_.get(); }
  std::vector<int> waitDescriptors() override;
  bool holdsInput() override;
  void flush() override;
  DWORD now() override { return eventTime_ ? eventTime_ : monotonicMilliseconds(); }

 private:
  void openInputMethod();
  void createInputContext(Shown& shown);
  void calibrateClock();
  void detectWindowManager();
  void onDesktopEvent(const XEvent& event, DisplayEvents& events);
  int readDotsPerInch();
  static std::string readProgramName();

  void setTitle(const Shown& shown);
  void setSizeHints(const Shown& shown);
  void setDecorationHints(const Shown& shown);
  bool fillsTheScreen(const Shown& shown);
  void onWindowState(Shown& shown, DisplayEvents& events);
  void setIcon(const Shown& shown);
  void setTransientFor(const Shown& shown);
  void setAboveState(Shown& shown, bool above);
  void moveResize(Shown& shown, const ClientGeometry& wanted);
  void noteWindowManagerStep(Shown& shown);
  void sendHeldAnswers();
  void showOrHide(Shown& shown, bool visible);
  void followSurfaceSize(Shown& shown);
  void releaseWindow(Shown& shown);
  void holdPointerForMenus();

  void dispatch(XEvent& event, DisplayEvents& events);
  void onKey(Shown& shown, XKeyEvent& key, DisplayEvents& events);
  void onButton(Shown& shown, const XButtonEvent& button, DisplayEvents& events);
  void onConfigure(Shown& shown, const XConfigureEvent& configure, DisplayEvents& events);
  void onClientMessage(Shown& shown, const XClientMessageEvent& message, DisplayEvents& events);
  // True when the metrics changed.
  bool onFrameExtents(Shown& shown);
  DWORD localTimeOf(Time serverTime);

  Shown* find(HWND handle) {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : &it->second;
  }
  Shown* findX(::Window xid) {
    auto it = byXid_.find(xid);
    return it == byXid_.end() ? nullptr : find(it->second);
  }

  ::Display* x_;
  int screen_ = 0;
  ::Window root_ = 0;
  Atom atoms_[kAtomCount] = {};
  XIM inputMethod_ = nullptr;
  bool inputMethodOpened_ = false;  // tried already, whether or not one could be had
  bool windowManager_ = false;      // some window manager runs
  bool ewmhWindowManager_ = false;  // and it speaks the freedesktop hints
  ::Window wmCheck_ = 0;            // the window manager's check window, watched for its end
  FrameMetrics metrics_;
  int dotsPerInch_ = 96;
  std::string programName_;
  std::map<HWND, Shown> windows_;
  std::map<::Window, HWND> byXid_;
  std::map<UINT, Cursor> cursors_;
  Cursor currentCursor_ = 0;
  HWND focusWanted_ = 0;        // activation asked before the window could take the focus
  ::Window pointerHeldBy_ = 0;  // the open menu that holds the pointer, 0 when none
  // The server's time of the user's latest key or button press. Window managers that guard
  // against windows stealing the focus let a window have it when it comes from what the user
  // just did (a message box after a keystroke).
  Time lastUserTime_ = 0;
  // The serial of our latest activation request: focus events from before it tell of a state
  // the core has already left, and would take the activation back.
  unsigned long activationSerial_ = 0;
  bool lost_ = false;
  int settleTimer_ = -1;           // readable when the held answers to the window manager may go
  bool settleTimerArmed_ = false;  // set, and not read since it rang
  long serverToLocal_ = 0;         // local milliseconds minus server milliseconds, smallest seen
  bool haveClockOffset_ = false;
  DWORD eventTime_ = 0;  // the time of the event being delivered, 0 between events
  std::unique_ptr<X11Clipboard> clipboard_;
};

}  // namespace platform::x11
