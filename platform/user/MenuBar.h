// What the window manager core asks of the menu module for a window's menu bar: its height,
// its drawing in the non-client area, and the modal menu loop. The core owns the frame; the
// menu module owns everything inside the bar and its popups. Declared by the core, which calls
// it, and defined by the menu module (platform/user/menus), which the core does not include.
#pragma once

#include <vector>

#include "windows.h"

namespace platform::menus {

// Pixels the bar of menu takes in a window whose bar is width pixels wide (0 for no menu).
int menuBarHeight(HMENU menu, int width);
// Draws the bar into bar (coordinates of dc), with the item at hotItem highlighted (-1: none).
void paintMenuBar(HDC dc, const RECT& bar, HMENU menu, int hotItem);
// The modal menu loop on window's menu bar or system menu, started by DefWindowProc for
// WM_SYSCOMMAND: SC_KEYMENU (lParam: the access letter typed with Alt, or 0 for Alt or F10
// alone) and SC_MOUSEMENU (lParam: the click point in screen coordinates).
void trackMenuBar(HWND window, UINT systemCommand, LPARAM lParam);
// True while a menu loop runs (the core then routes input to it).
bool menuLoopActive();

// The menu module keeps which menu each window shows (GetMenu/SetMenu live here). CreateWindow
// of a top-level window hands its menu (the hMenu argument, or the class menu it loaded with
// LoadMenu) over with attachMenu, which does not recompute the frame; SetMenu does.
void attachMenu(HWND window, HMENU menu);
// DestroyWindow calls this: the window's menu and its system menu are destroyed with it.
void windowDestroyed(HWND window);
// Ends a running menu loop at its next look at the queue, choosing nothing. The core calls it
// when the loop's window loses activation (SetActiveWindow of another window, the display's
// focus leaving it) and for WM_CANCELMODE; the loop also checks GetActiveWindow itself.
void cancelMenuLoop();

// What a running loop shows, for the window dump and tests.
struct OpenPopup {
  HMENU menu = 0;
  HWND window = 0;  // the popup's own top-level window
  int hot = -1;
  RECT screen{};
};
std::vector<OpenPopup> openPopups();

}  // namespace platform::menus
