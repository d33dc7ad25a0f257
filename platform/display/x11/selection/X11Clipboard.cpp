#include "platform/display/x11/selection/X11Clipboard.h"

#include <algorithm>

#include "platform/display/x11/selection/EventWait.h"

namespace platform::x11 {
namespace {

::Window createClipboardWindow(::Display* x) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                       CWEventMask, &attributes);
}

}  // namespace

X11Clipboard::X11Clipboard(::Display* x, int answerTimeoutMs)
    : x_(x),
      window_(createClipboardWindow(x)),
      atoms_(x),
      owner_(x, window_, atoms_),
      reader_(x, window_, atoms_, answerTimeoutMs) {}

X11Clipboard::~X11Clipboard() {
  if (abandoned_) return;
  owner_.withdraw();
  XDestroyWindow(x_, window_);
  XFlush(x_);
}

bool X11Clipboard::offer(const std::string& text, const std::optional<std::string>& rtf) {
  return owner_.offer(text, rtf, serverTime());
}

void X11Clipboard::withdraw() {
  owner_.withdraw();
}

bool X11Clipboard::heldElsewhere() {
  const ::Window holder = XGetSelectionOwner(x_, atoms_.clipboard);
  if (holder == window_ && owner_.owns()) return false;
  return holder != None || owner_.owns();
}

bool X11Clipboard::textAvailableElsewhere() {
  if (!heldElsewhere() || XGetSelectionOwner(x_, atoms_.clipboard) == None) return false;
  const std::optional<std::vector<Atom>> offered = reader_.targets();
  if (!offered) return false;
  // A holder that lists nothing may be one from before TARGETS: reading will tell.
  if (offered->empty()) return true;
  return std::any_of(offered->begin(), offered->end(), [&](Atom target) {
    return target == atoms_.utf8String || target == atoms_.plainUtf8 || target == atoms_.string;
  });
}

std::optional<std::string> X11Clipboard::textHeldElsewhere() {
  if (!heldElsewhere() || XGetSelectionOwner(x_, atoms_.clipboard) == None) return std::nullopt;
  return reader_.text();
}

bool X11Clipboard::handleEvent(const XEvent& event) {
  if (owner_.handleEvent(event)) return true;
  // What else arrives for the clipboard's window (late notices of its own properties) is its own.
  return event.xany.window == window_;
}

// The server's present time, as ICCCM wants for taking a selection: a property change on our
// own window comes back stamped with it.
Time X11Clipboard::serverTime() {
  const unsigned char nothing = 0;
  XChangeProperty(x_, window_, atoms_.timeProperty, atoms_.integer, 8, PropModeAppend, &nothing, 0);
  XFlush(x_);
  XEvent event;
  const auto isStamp = [&](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.window == window_ &&
           e.xproperty.atom == atoms_.timeProperty;
  };
  if (waitForEvent(x_, isStamp, deadlineIn(ANSWER_TIMEOUT_MS), &event)) return event.xproperty.time;
  return CurrentTime;
}

}  // namespace platform::x11
