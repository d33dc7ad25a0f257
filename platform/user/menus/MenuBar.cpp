// The menu bar hooks the window manager core calls for the non-client area.
#include "platform/user/MenuBar.h"

#include "platform/user/menus/MenuLoop.h"
#include "platform/user/menus/MenuPainter.h"

namespace platform::menus {

int menuBarHeight(HMENU handle, int width) {
  const Menu* menu = findMenu(handle);
  if (!menu) return 0;
  return layoutBar(*menu, width, 0).height;
}

void paintMenuBar(HDC dc, const RECT& bar, HMENU handle, int hotItem) {
  const Menu* menu = findMenu(handle);
  if (!menu) return;
  // While the loop runs it knows which bar item is highlighted; the core need not track it.
  int hot = hotItem >= 0 ? hotItem : loopBarHotItem(handle);
  paintBar(dc, bar, *menu, hot);
}

}  // namespace platform::menus
