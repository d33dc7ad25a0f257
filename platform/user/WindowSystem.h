// The window manager core as the other platform modules see it: start-up and reset, the input
// sink the displays feed, and the few window facts that are not Windows calls (the non-client
// layout a menu module or a display needs). Programs use the Windows calls instead.
#pragma once

#include "platform/display/Display.h"
#include "windows.h"

namespace platform {

// Registers the built-in classes once; every window call does this itself on first use.
void ensureWindowSystem();
// Destroys every window, forgets the classes registered since start, timers, posted messages,
// focus, activation and capture, so a test starts clean. The display stays installed.
void resetWindowSystem();

// The core's receiver of display input (what displays call from pumpEvents).
DisplayEvents& windowManagerEvents();

// The window's menu bar area in window coordinates (empty without a bar).
RECT menuBarRect(HWND window);
// A DC over the whole window including its frame, in window coordinates; ReleaseDC frees it.
HDC getWindowDC(HWND window);
// The top-level window that holds window (window itself for a top-level one), 0 if none.
HWND topLevelOf(HWND window);
// Presents again what a top-level window's image holds (a display that lost its picture).
void presentAll(HWND topLevel);

}  // namespace platform
