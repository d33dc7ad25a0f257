// The KERNEL clock's source. The kernel knows no display; the display module hands it the
// display's clock when a display is installed (the headless and script displays run one that
// tests advance), and takes it back when the display goes.
#pragma once

#include "windows.h"

namespace platform {

using ClockSource = DWORD (*)();

// Makes GetTickCount read source; null goes back to milliseconds since boot.
void installClockSource(ClockSource source);

}  // namespace platform
