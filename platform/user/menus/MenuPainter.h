// The look of menus: where the items of a bar and of a popup lie, and how they are drawn
// (Windows 3.1: white bar with black text and a line below; popups white with a black border
// and shadow, navy highlight). Knows nothing of the menu loop's input or of windows.
#pragma once

#include <vector>

#include "platform/user/menus/Menu.h"

namespace platform::menus {

struct BarLayout {
  std::vector<RECT> items;  // relative to the bar's top left; empty for a separator in the bar
  int rows = 0;
  int height = 0;  // rows of SM_CYMENU, the line below included
};

struct PopupLayout {
  std::vector<RECT> items;  // relative to the popup window's top left
  int width = 0;            // of the window, shadow included
  int height = 0;
  int labelX = 0;         // where labels start
  int shortcutRight = 0;  // where shortcut texts end (they are right-aligned)
};

// dc measures the text; 0 measures with the screen's system font.
BarLayout layoutBar(const Menu& menu, int width, HDC dc);
PopupLayout layoutPopup(const Menu& menu, HDC dc);

// hot is the highlighted item (-1: none); an item with MF_HILITE is highlighted as well.
void paintBar(HDC dc, const RECT& bar, const Menu& menu, int hot);
void paintPopup(HDC dc, const Menu& menu, int hot);

// Shadow pixels at the right and bottom of a popup window.
constexpr int kPopupShadow = 2;

}  // namespace platform::menus
