// The modal menu loop on a window's bar and system menu, and the popup windows it opens.
// Reads the thread's queue, so posted access letters and arrow keys drive it as typed ones do.
// Not the menu objects (Menu.h) and not their look (MenuPainter.h).
#pragma once

#include <vector>

#include "platform/user/MenuBar.h"
#include "platform/user/menus/Menu.h"

namespace platform::menus {

// The highlighted item of bar while a loop runs on it, -1 otherwise.
int loopBarHotItem(HMENU bar);

// The window's bar in screen coordinates (empty when it has no menu).
RECT menuBarScreenRect(HWND window);

}  // namespace platform::menus
