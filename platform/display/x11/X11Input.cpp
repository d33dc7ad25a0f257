// The X display's event pump: X events become the core's input, in the core's terms.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <vector>

#include "platform/display/DumpOnSignal.h"
#include "platform/display/x11/X11DisplayInternal.h"
#include "platform/display/x11/X11Keys.h"
#include "platform/kernel/CodePage.h"

namespace platform::x11 {

DWORD X11Display::localTimeOf(Time serverTime) {
  // Event times are mapped onto the local clock by the difference measured at the start, so
  // the spacing of two clicks stays as the user made it even when the events are read late.
  // A smaller difference seen later means the first measure had waited: it is taken instead.
  DWORD local = monotonicMilliseconds();
  long offset = static_cast<long>(local) - static_cast<long>(static_cast<DWORD>(serverTime));
  if (!haveClockOffset_ || offset < serverToLocal_) {
    serverToLocal_ = offset;
    haveClockOffset_ = true;
  }
  DWORD mapped = static_cast<DWORD>(static_cast<long>(static_cast<DWORD>(serverTime)) + serverToLocal_);
  // The server's clock may run a little ahead of ours; an event never comes from the future.
  if (static_cast<int32_t>(mapped - local) > 0) mapped = local;
  return mapped ? mapped : 1;
}

bool X11Display::pumpEvents(DisplayEvents& events, int timeoutMs) {
  if (lost_) return false;
  // A dump asked for by the last signal is written now, after the input read with it has
  // gone through the program (the core calls back here once its queue is empty).
  DumpOnSignal& dump = dumpOnSignal();
  dump.writeIfDue();
  // Xlib's queue holds what round trips read meanwhile; the socket is read once per pass, as
  // every read that finds nothing is a system call for nothing (XPending reads twice each time).
  // A flush reads too, into that queue, so the queue is looked at after it.
  if (timeoutMs != 0 && !lost_) XFlush(x_);
  if (timeoutMs != 0 && !lost_ && XEventsQueued(x_, QueuedAlready) == 0) {
    std::vector<pollfd> wait;
    for (int descriptor : waitDescriptors()) wait.push_back(pollfd{descriptor, POLLIN, 0});
    int result = poll(wait.data(), wait.size(), timeoutMs < 0 ? -1 : timeoutMs);
    if (result > 0 && (wait[0].revents & (POLLHUP | POLLERR))) lost_ = true;
  }
  sendHeldAnswers();
  if (lost_) return false;
  if (dump.takeRequest()) {
    // Everything the user did before the signal must be read before the dump is written:
    // a round trip fetches the events the server still holds for us.
    XSync(x_, False);
    dump.schedule();
  }
  // A round trip in answer to an event queues what came meanwhile in Xlib's queue. What the
  // connection read while a large request waited to be written stays below it, in xcb's, and
  // only a read looks there: once more after events were handled, before the wait.
  bool handled = false;
  for (int queued = lost_ ? 0 : XEventsQueued(x_, QueuedAfterFlush); queued > 0 && !lost_;) {
    XEvent event;
    XNextEvent(x_, &event);
    dispatch(event, events);
    handled = true;
    queued = XEventsQueued(x_, QueuedAlready);
    if (queued == 0 && handled && !lost_) {
      queued = XEventsQueued(x_, QueuedAfterReading);
      handled = false;
    }
  }
  eventTime_ = 0;
  return !lost_;
}

std::vector<int> X11Display::waitDescriptors() {
  std::vector<int> descriptors{ConnectionNumber(x_)};
  if (dumpOnSignal().wakeDescriptor() >= 0) descriptors.push_back(dumpOnSignal().wakeDescriptor());
  if (settleTimer_ >= 0) descriptors.push_back(settleTimer_);
  return descriptors;
}

bool X11Display::holdsInput() {
  // Drawing in answer to events reads the connection too (a round trip reads every event that
  // came meanwhile): those wait in Xlib's queue, not on the socket.
  // A dump asked for is written by the next pump, once the input read with it went through.
  return !lost_ && (XEventsQueued(x_, QueuedAlready) > 0 || dumpOnSignal().isDue());
}

void X11Display::dispatch(XEvent& event, DisplayEvents& events) {
  if (clipboard_->handleEvent(event)) return;
  if (event.type == KeyPress && !inputMethodOpened_) {
    openInputMethod();
    // The window that has this key has the focus, which came before its input context did.
    if (Shown* focused = findX(event.xany.window); focused && focused->inputContext) {
      XSetICFocus(focused->inputContext);
    }
  }
  // The input method sees every event first; a dead key or the middle of a compose sequence
  // stops here, and the composed character comes back as a key press of its own.
  if (XFilterEvent(&event, 0)) return;
  if (event.xany.window == root_ || (wmCheck_ && event.xany.window == wmCheck_)) {
    onDesktopEvent(event, events);
    return;
  }
  Shown* shown = findX(event.xany.window);
  if (!shown) return;
  HWND handle = shown->info.handle;
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      eventTime_ = localTimeOf(event.xkey.time);
      if (event.type == KeyPress) lastUserTime_ = event.xkey.time;
      onKey(*shown, event.xkey, events);
      break;
    case ButtonPress:
    case ButtonRelease:
      eventTime_ = localTimeOf(event.xbutton.time);
      if (event.type == ButtonPress) lastUserTime_ = event.xbutton.time;
      onButton(*shown, event.xbutton, events);
      break;
    case MotionNotify: {
      // Only the latest position of a burst matters; a motion after a button event stays
      // after it.
      XEvent next;
      while (XEventsQueued(x_, QueuedAlready) > 0 && XPeekEvent(x_, &next) == 1 &&
             next.type == MotionNotify && next.xmotion.window == event.xmotion.window) {
        XNextEvent(x_, &event);
      }
      eventTime_ = localTimeOf(event.xmotion.time);
      UINT keyState = 0;
      if (event.xmotion.state & Button1Mask) keyState |= MK_LBUTTON;
      if (event.xmotion.state & Button3Mask) keyState |= MK_RBUTTON;
      if (event.xmotion.state & ShiftMask) keyState |= MK_SHIFT;
      if (event.xmotion.state & ControlMask) keyState |= MK_CONTROL;
      POINT where{event.xmotion.x + shown->info.surface.left, event.xmotion.y + shown->info.surface.top};
      events.mouseEvent(handle, WM_MOUSEMOVE, where, keyState);
      break;
    }
    case Expose: {
      RECT area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                event.xexpose.y + event.xexpose.height};
      events.exposeEvent(handle, area);
      break;
    }
    case FocusIn:
    case FocusOut: {
      // Focus moving inside the window, or the pointer's own focus, is no change for the
      // programs; a grab by the window manager (during a frame drag) is none either.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab) {
        // The window manager holds the keyboard for a move or resize (Alt and a drag): the Alt
        // released afterwards was the desktop's, not the menu's.
        events.inputInterrupted(handle);
        break;
      }
      if (event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer ||
          event.xfocus.serial < activationSerial_) {
        break;
      }
      bool gained = event.type == FocusIn;
      if (shown->inputContext) {
        if (gained)
          XSetICFocus(shown->inputContext);
        else
          XUnsetICFocus(shown->inputContext);
      }
      events.focusEvent(handle, gained);
      break;
    }
    case ConfigureNotify:
      onConfigure(*shown, event.xconfigure, events);
      break;
    case MapNotify:
      shown->mapped = true;
      if (focusWanted_ == handle) activate(handle);
      if (shown->info.kind == TopLevelKind::Popup) holdPointerForMenus();
      break;
    case UnmapNotify:
      shown->mapped = false;
      if (shown->xid == pointerHeldBy_) holdPointerForMenus();
      break;
    case PropertyNotify:
      if (event.xproperty.atom == atoms_[kNetWmState]) shown->fillsScreen = fillsTheScreen(*shown);
      if (event.xproperty.atom == atoms_[kWmState] && windowManager_) {
        onWindowState(*shown, events);
        break;
      }
      if (event.xproperty.atom == atoms_[kNetFrameExtents] && onFrameExtents(*shown))
        events.frameMetricsChanged();
      break;
    case ClientMessage:
      onClientMessage(*shown, event.xclient, events);
      break;
    default:
      break;
  }
}

// While a menu is open the pointer is held, as Windows holds the mouse for its menus: a click
// anywhere on the screen reaches the menu loop (which closes the menus for a click outside
// them) instead of another program. Events over our own windows still go to those windows.
void X11Display::holdPointerForMenus() {
  ::Window holder = 0;
  for (auto& [handle, other] : windows_) {
    if (other.info.kind == TopLevelKind::Popup && other.mapped) holder = other.xid;
  }
  if (holder == pointerHeldBy_) return;
  if (holder) {
    // The server ends a grab by itself when its window goes; another open menu takes it over.
    XGrabPointer(x_, holder, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, 0, currentCursor_, CurrentTime);
  } else {
    XUngrabPointer(x_, CurrentTime);
  }
  pointerHeldBy_ = holder;
  XFlush(x_);
}

void X11Display::onKey(Shown& shown, XKeyEvent& key, DisplayEvents& events) {
  HWND handle = shown.info.handle;
  bool down = key.type == KeyPress;
  UINT virtualKey = 0;
  KeySym applied = 0;
  if (key.keycode != 0) {
    // The key as the layout and the modifiers make it (the keypad with or without Num Lock),
    // else as the layout names its unshifted symbol (so 'Z' is where the layout puts it), else
    // its shifted one (the digits of layouts that put them there).
    char ignored[32];
    XLookupString(&key, ignored, sizeof ignored, &applied, nullptr);
    virtualKey = x11::virtualKeyForKeysym(applied);
    if (!virtualKey) virtualKey = x11::virtualKeyForKeysym(XLookupKeysym(&key, 0));
    if (!virtualKey) {
      UINT shifted = x11::virtualKeyForKeysym(XLookupKeysym(&key, 1));
      if (shifted >= '0' && shifted <= '9') virtualKey = shifted;
    }
  }
  bool altDown = (key.state & Mod1Mask) != 0 || (down && virtualKey == VK_MENU);
  // A button still held when Alt goes up belongs to a drag, whoever got its press.
  if (!down && virtualKey == VK_MENU && (key.state & (Button1Mask | Button2Mask | Button3Mask)))
    events.inputInterrupted(handle);
  if (virtualKey) events.keyEvent(handle, down, virtualKey, altDown);
  // The window may be gone now: nothing of shown is used without looking it up again.
  if (!down) return;

  std::string text;
  Shown* still = find(handle);
  if (still && still->inputContext) {
    std::vector<char> buffer(64);
    Status status = 0;
    KeySym symbol = 0;
    int length = Xutf8LookupString(still->inputContext, &key, buffer.data(), static_cast<int>(buffer.size()),
                                   &symbol, &status);
    if (status == XBufferOverflow) {
      buffer.resize(static_cast<size_t>(length) + 1);
      length = Xutf8LookupString(still->inputContext, &key, buffer.data(), static_cast<int>(buffer.size()),
                                 &symbol, &status);
    }
    if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
      text.assign(buffer.data(), static_cast<size_t>(length));
    }
  } else if (still) {
    // Without an input method Xlib's own lookup gives Latin-1, which is UTF-8 only below 0x80.
    char buffer[32];
    KeySym symbol = 0;
    int length = XLookupString(&key, buffer, sizeof buffer, &symbol, nullptr);
    for (int i = 0; i < length; ++i) {
      unsigned char c = static_cast<unsigned char>(buffer[i]);
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  if (text.empty() || x11::keyHasNoCharacter(virtualKey)) return;
  for (char c : utf8ToAnsi(text)) {
    if (!find(handle)) return;
    events.charEvent(handle, static_cast<BYTE>(c), altDown);
  }
}

void X11Display::onButton(Shown& shown, const XButtonEvent& button, DisplayEvents& events) {
  HWND handle = shown.info.handle;
  bool down = button.type == ButtonPress;
  POINT where{button.x + shown.info.surface.left, button.y + shown.info.surface.top};
  // The key state of a button message is the state after the change it reports.
  UINT keyState = 0;
  if (button.state & Button1Mask) keyState |= MK_LBUTTON;
  if (button.state & Button3Mask) keyState |= MK_RBUTTON;
  if (button.state & ShiftMask) keyState |= MK_SHIFT;
  if (button.state & ControlMask) keyState |= MK_CONTROL;
  UINT message = 0;
  switch (button.button) {
    case Button1:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      keyState = down ? (keyState | MK_LBUTTON) : (keyState & ~MK_LBUTTON);
      break;
    case Button3:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      keyState = down ? (keyState | MK_RBUTTON) : (keyState & ~MK_RBUTTON);
      break;
    case Button4:
    case Button5:
      if (!down) return;  // X reports a wheel step as a press and a release
      message = WM_MOUSEWHEEL;
      keyState = static_cast<UINT>(MAKELONG(keyState, button.button == Button4 ? 120 : -120));
      break;
    default:
      return;
  }
  events.mouseEvent(handle, message, where, keyState);
}

void X11Display::onConfigure(Shown& shown, const XConfigureEvent& configure, DisplayEvents& events) {
  ClientGeometry reported{configure.x, configure.y, configure.width, configure.height};
  if (!configure.send_event && windowManager_) {
    // A real event from a reparented window is relative to the frame; the window manager's
    // synthetic one carries root coordinates.
    ::Window child = 0;
    XTranslateCoordinates(x_, shown.xid, root_, 0, 0, &reported.x, &reported.y, &child);
  }
  shown.actual = reported;
  auto known = std::find_if(shown.requested.begin(), shown.requested.end(),
                            [&](const Shown::Request& r) { return r.geometry == reported; });
  if (known != shown.requested.end()) {
    // The server confirms one of our own requests: no news for the core.
    shown.requested.erase(shown.requested.begin(), known + 1);
    return;
  }
  if (!shown.requested.empty()) {
    // Events carry the serial of the last request the server had done: an event from before
    // our latest request shows a state on its way out.
    if (configure.serial < shown.requested.back().serial) return;
    // Every request was done and this is what came of it: the window manager chose.
    shown.refused = shown.requested.back().geometry;
    shown.requested.clear();
  }
  if (windowManager_) noteWindowManagerStep(shown);
  if (reported == clientGeometryOf(shown.info)) return;
  // The window manager's own change: whether it now holds the window maximized decides whether
  // the core's answer may go back to it (the state may be announced after the geometry).
  shown.fillsScreen = fillsTheScreen(shown);
  const TopLevelWindow& w = shown.info;
  RECT frame;
  frame.left = reported.x - w.surface.left;
  frame.top = reported.y - w.surface.top;
  frame.right = frame.left + reported.width + (widthOf(w.frame) - widthOf(w.surface));
  frame.bottom = frame.top + reported.height + (heightOf(w.frame) - heightOf(w.surface));
  events.frameEvent(w.handle, frame);
}

// A window manager started or ended: the frames are drawn by the other side from now on.
void X11Display::onDesktopEvent(const XEvent& event, DisplayEvents& events) {
  bool announced = event.type == PropertyNotify && event.xproperty.atom == atoms_[kNetSupportingWmCheck];
  bool ended = event.type == DestroyNotify && event.xdestroywindow.window == wmCheck_;
  if (!announced && !ended) return;
  bool before = windowManager_;
  detectWindowManager();
  if (windowManager_ == before) return;
  for (auto& [handle, shown] : windows_) {
    // What was requested of the old arrangement is no news of the new one.
    shown.requested.clear();
    shown.refused.reset();
    shown.stateTold = false;
  }
  events.framesChanged();
}

void X11Display::onClientMessage(Shown& shown, const XClientMessageEvent& message, DisplayEvents& events) {
  if (message.message_type != atoms_[kWmProtocols] || message.format != 32) return;
  Atom protocol = static_cast<Atom>(message.data.l[0]);
  if (protocol == atoms_[kWmDeleteWindow]) {
    events.closeEvent(shown.info.handle);
  } else if (protocol == atoms_[kNetWmPing]) {
    XEvent reply{};
    reply.xclient = message;
    reply.xclient.window = root_;
    XSendEvent(x_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
    XFlush(x_);
  }
}

}  // namespace platform::x11
