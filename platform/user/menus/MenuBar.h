// What the window manager core asks of the menu module for a window's menu bar: its height,
// its drawing in the non-client area, and the modal menu loop. The core owns the frame; the
// menu module owns everything inside the bar and its popups.
#pragma once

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

}  // namespace platform::menus
