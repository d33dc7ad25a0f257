// The popups a menu loop has open, the bar's popup first and each submenu after its parent: their
// windows (of a class of their own, painted from here), their places on the screen and their
// highlighted items. Tells the owner window of every newly highlighted item (WM_MENUSELECT).
// Knows nothing of the bar, the keys or the mouse (MenuLoop.cpp).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/user/MenuBar.h"
#include "platform/user/menus/Menu.h"

namespace platform::menus {

class PopupStack {
 public:
  // One stack at a time paints the popup windows: the running loop's.
  explicit PopupStack(HWND owner);
  ~PopupStack();
  PopupStack(const PopupStack&) = delete;
  PopupStack& operator=(const PopupStack&) = delete;

  const std::vector<OpenPopup>& open() const { return popups_; }
  size_t depth() const { return popups_.size(); }
  bool empty() const { return popups_.empty(); }
  bool holdsWindow(HWND window) const;

  // Opens menu with its top left corner at the point, moved in to fit the screen: a submenu
  // (parentItem, the parent popup's place, not empty) opens left of its parent when there is no
  // room to the right. selectFirst highlights its first item that is no separator.
  void show(HMENU menu, POINT at, const RECT& parentItem, bool selectFirst);
  // Closes the popup at level and every one after it.
  void closeFrom(size_t level);
  void setHot(size_t level, int item);
  // The highlighted item of the popup at level and the submenu it opens (0 for a command).
  int hot(size_t level) const { return popups_[level].hot; }
  HMENU menuAt(size_t level) const { return popups_[level].menu; }
  HMENU submenuOfHot(size_t level) const;
  // Opens the submenu of the item highlighted at level beside it, after WM_INITMENUPOPUP; closes
  // the popups after level first. Nothing for a grayed item or a command.
  void openSubmenu(size_t level, bool selectFirst);
  // Moves the highlight at level to the next item that is no separator (direction 1 or -1).
  void moveHot(size_t level, int direction);

  // The deepest popup under a screen point (-1 for none) and its item there (-1 for none or a
  // separator).
  struct Hit {
    int level = -1;
    int item = -1;
  };
  Hit hitTest(POINT point) const;

  // The index of the next item of menu after from (-1: from the start) that is no separator,
  // wrapping; -1 when there is none.
  static int nextSelectable(const Menu& menu, int from, int direction);

 private:
  void paint(HWND popup, HDC dc) const;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND owner_;
  std::vector<OpenPopup> popups_;
};

// WM_MENUSELECT to window for the item at position of menu.
void sendMenuSelect(HWND window, HMENU menu, int position);

}  // namespace platform::menus
