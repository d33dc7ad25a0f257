// The display that shows top-level windows as real X windows on the user's desktop and feeds
// the X server's keyboard, mouse and focus input back to the window manager core. Keeps every
// X11 name inside its own source file; it does not draw frames, captions or menus itself.
#pragma once

#include <memory>
#include <string>

#include "platform/display/Display.h"

namespace platform {

// Connects to the X server named by DISPLAY. Returns null and a one-line reason (for the user)
// when no connection can be had.
std::unique_ptr<Display> createX11Display(std::string* error);

}  // namespace platform
