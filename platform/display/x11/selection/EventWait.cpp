/*
 * Alternates between searching Xlib's event queue for a match and sleeping in poll() on the
 * connection's socket until the deadline.
 */
#include "platform/display/x11/selection/EventWait.h"

#include <poll.h>

namespace platform::x11 {
namespace {

// Xlib's predicate is a plain function, so the std::function's address travels in the XPointer
// argument; the matcher runs inside XCheckIfEvent and must not call Xlib itself.
Bool callMatcher(::Display*, XEvent* event, XPointer matcher) {
  return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(matcher))(*event) ? True : False;
}

}  // namespace

Deadline deadlineIn(int milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

bool waitForEvent(::Display* x, const std::function<bool(const XEvent&)>& matches, Deadline deadline,
                  XEvent* event) {
  auto* matcher = reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&matches));
  for (;;) {
    // Looks through what is queued and what the server has sent meanwhile, without blocking.
    if (XCheckIfEvent(x, event, callMatcher, matcher)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    // The queue is searched before the time is checked, so even an expired deadline finds an event
    // already there.
    if (left <= 0) return false;
    pollfd wait{ConnectionNumber(x), POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready > 0 && (wait.revents & (POLLHUP | POLLERR))) return false;
  }
}

}  // namespace platform::x11
