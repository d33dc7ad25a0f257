// Waiting, with a deadline, for one kind of event on an X connection that other code also reads:
// the events waited for are taken from the queue, every other event stays there in order for
// the display's own loop.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>

namespace platform::x11 {

using Deadline = std::chrono::steady_clock::time_point;

Deadline deadlineIn(int milliseconds);

// True with the first matching event in *event; false when the deadline passed first or the
// connection broke.
bool waitForEvent(::Display* x, const std::function<bool(const XEvent&)>& matches, Deadline deadline,
                  XEvent* event);

}  // namespace platform::x11
