// The menu objects behind HMENU handles: items with their flags, texts and popups, and the
// lookups the menu functions share. Holds no drawing and no input handling (MenuPainter and
// MenuLoop do those).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace platform::menus {

// The flags an item keeps; MF_BYPOSITION, MF_POPUP's handle and the template's MF_END are not state.
constexpr UINT kItemStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_HELP |
                                 MF_MENUBREAK | MF_MENUBARBREAK | MF_HILITE;

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;       // the command id; for a popup item its popup's handle (as GetMenuItemID says -1)
  std::string text;  // as given: '&' marks the access letter, '\t' starts the shortcut text
  HMENU popup = 0;

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool grayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
  bool checked() const { return (flags & MF_CHECKED) != 0; }
  // The text before the tab, without the '&' marks ("&&" stands for one '&').
  std::string label() const;
  // The text after the tab ("" when none).
  std::string shortcut() const;
  // The access letter in upper case, 0 when the item has none.
  char accessLetter() const;
};

struct Menu {
  HMENU handle = 0;
  bool popup = false;     // made by CreatePopupMenu or as a popup of a template
  HWND systemMenuOf = 0;  // the window whose system menu this is
  std::vector<MenuItem> items;
};

Menu* findMenu(HMENU menu);
HMENU createMenu(bool popup);
// Destroys the menu and, as Windows does, every popup it holds.
void destroyMenu(HMENU menu);

// Where an item named by command id (searching popups recursively) or by position lies.
struct ItemRef {
  Menu* menu = nullptr;
  int position = -1;
  MenuItem* item() const { return menu ? &menu->items[position] : nullptr; }
};
ItemRef findItem(HMENU menu, UINT item, UINT flags);

// The label of a menu path's items, as the script display names them: the label without the
// shortcut, with blanks removed ("        &0" -> "0", "Save &As..." -> "SaveAs...").
std::string pathName(const MenuItem& item);

// The menu the window shows in its bar, and the window showing a menu (0 when none).
HMENU windowMenu(HWND window);
HWND windowOfMenu(HMENU menu);
// The system menu of the window when it has its own copy (0 before GetSystemMenu made one).
HMENU systemMenuIfAny(HWND window);
// Draws the window's bar again as it stands (its highlight, its grayed items), frame unchanged.
void repaintBar(HWND window);

}  // namespace platform::menus
