#include "platform/user/EventWait.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/display/Display.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowSystem.h"

namespace platform {
namespace {

// Readiness of each descriptor after one poll; empty on a timeout.
std::vector<short> pollAll(const std::vector<int>& descriptors, int timeoutMs) {
  std::vector<pollfd> set;
  for (int descriptor : descriptors) set.push_back(pollfd{descriptor, POLLIN, 0});
  int ready = 0;
  do {
    ready = poll(set.data(), set.size(), timeoutMs);
  } while (ready < 0 && errno == EINTR);
  std::vector<short> result;
  if (ready <= 0) return result;
  for (const pollfd& entry : set) result.push_back(entry.revents);
  return result;
}

bool readableNow(int descriptor) {
  std::vector<short> ready = pollAll({descriptor}, 0);
  return !ready.empty() && ready[0] != 0;
}

// The off-screen displays keep a clock of their own that a wait for a timer passes on at once;
// in a session it is the session's clock, and what moves it on is told to the other programs.
bool waitOffScreen(Display& display, DisplayEvents& events, int timeoutMs,
                   const std::function<bool()>& ready) {
  int session = sessionlink::descriptor();
  if (timeoutMs == 0) {
    if (!display.pumpEvents(events, 0)) return false;
    // A program that polls in a loop (for an answer that another program owes it, measuring
    // the time with GetCurrentTime) lets the other programs run a moment, and the session's
    // clock goes on by as much.
    if (!ready() && pollAll({session}, 1).empty()) display.letTimePass(1);
    sessionlink::shareClock();
    return true;
  }
  bool delivered = display.pumpEvents(events, timeoutMs);
  sessionlink::shareClock();
  if (delivered) return true;
  // Nothing more can come from the display now. A program on another's display waits for the
  // session instead (its lines, its clock), until that program has gone.
  // Frames held while the program asked the server something are served before any wait.
  if (sessionlink::hasBufferedInput()) return sessionlink::serviceIncoming();
  int owner = sessionlink::displayOwnerDescriptor();
  if (owner < 0 && sessionlink::joinedAsService()) {
    sessionlink::programIsIdle();
    std::vector<short> readiness = pollAll({session}, -1);
    return readiness.empty() || sessionlink::serviceIncoming();
  }
  if (owner < 0) return false;
  sessionlink::programIsIdle();
  std::vector<short> readiness = pollAll({session, owner}, -1);
  if (readiness.empty()) return true;
  if (readiness[1]) return false;
  return !readiness[0] || sessionlink::serviceIncoming();
}

}  // namespace

bool waitForEvents(int timeoutMs, const std::function<bool()>& ready) {
  Display& display = currentDisplay();
  DisplayEvents& events = windowManagerEvents();
  int session = sessionlink::descriptor();
  if (session < 0) return display.pumpEvents(events, timeoutMs);
  // What another program sent is served first, without waiting.
  if ((sessionlink::hasBufferedInput() || readableNow(session)) && !sessionlink::serviceIncoming())
    session = -1;
  if (ready()) return true;
  std::vector<int> descriptors = display.waitDescriptors();
  if (session < 0) return display.pumpEvents(events, timeoutMs);
  if (descriptors.empty()) return waitOffScreen(display, events, timeoutMs, ready);
  // What the display holds already, then one poll over its descriptors and the session.
  if (!display.pumpEvents(events, 0)) return false;
  if (timeoutMs == 0 || ready() || display.holdsInput() || sessionlink::hasBufferedInput()) return true;
  sessionlink::programIsIdle();
  descriptors.push_back(session);
  std::vector<short> readiness = pollAll(descriptors, timeoutMs);
  if (!readiness.empty() && readiness.back()) sessionlink::serviceIncoming();
  return display.pumpEvents(events, 0);
}

}  // namespace platform
