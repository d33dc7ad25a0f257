// Test support for every module that makes windows: a window system started afresh on a new
// headless display, and the message loop run until nothing is left to do. Linked into tests and
// benchmarks only (sumora_test_support).
#pragma once

#include "platform/display/headless/HeadlessDisplay.h"

namespace platform {

// Throws away all windows, classes registered since the window system started, timers, the
// queue and focus, then installs a fresh headless display and returns it.
HeadlessDisplay& installFreshHeadlessDisplay(int dotsPerInch = 96);
// Dispatches every message that can be had without waiting (input fed to the display, posted
// messages, paints, due timers), as a program's message loop would.
void runPendingMessages();

}  // namespace platform
