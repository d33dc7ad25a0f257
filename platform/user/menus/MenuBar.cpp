// The menu bar hooks the window manager core calls; the bar, its popups and the loop live here.
#include "platform/user/menus/MenuBar.h"

namespace platform::menus {

int menuBarHeight(HMENU menu, int width) {
  (void)width;
  if (menu == 0) return 0;
  return 0;
}

void paintMenuBar(HDC dc, const RECT& bar, HMENU menu, int hotItem) {
  (void)dc;
  (void)bar;
  (void)menu;
  (void)hotItem;
}

void trackMenuBar(HWND window, UINT systemCommand, LPARAM lParam) {
  (void)window;
  (void)systemCommand;
  (void)lParam;
}

bool menuLoopActive() { return false; }

}  // namespace platform::menus
