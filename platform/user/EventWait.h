// The program's one wait, owned by the core: the display's descriptors, the session connection
// and the timers' deadline are watched together, so that a message from another program wakes a
// program that waits for its user, and input wakes one that waits for another program. A
// display adds its descriptors; an off-screen display, which has none, keeps its own clock.
#pragma once

#include <functional>

namespace platform {

// Delivers what the display and the session have, waiting up to timeoutMs (-1: until
// something comes; 0: only what is there) unless ready() says the program has work already.
// False when no input can ever come again (the display closed, the script ended, the program
// whose display this one shares has gone).
bool waitForEvents(int timeoutMs, const std::function<bool()>& ready);

}  // namespace platform
