// The modal menu loop on a window's bar and system menu, and the popup windows it opens.
// Reads the thread's queue, so posted access letters and arrow keys drive it as typed ones do.
// Not the menu objects (Menu.h) and not their look (MenuPainter.h).
#pragma once

#include <vector>

#include "platform/user/menus/Menu.h"

namespace platform::menus {

// The highlighted item of bar while a loop runs on it, -1 otherwise.
int loopBarHotItem(HMENU bar);

// What a running loop shows, for the script display's dump and tests.
struct OpenPopup {
  HMENU menu = 0;
  HWND window = 0;  // the popup's own top-level window
  int hot = -1;
  RECT screen{};
};
std::vector<OpenPopup> openPopups();

// The window's bar in screen coordinates (empty when it has no menu).
RECT menuBarScreenRect(HWND window);

}  // namespace platform::menus
