// The menu loop: the bar, the keys, the mouse and the choice; the popups it opens are a
// PopupStack (PopupStack.cpp). Supported: opening by SC_KEYMENU (an access letter, a blank for the system
// menu, or 0 to highlight the first bar item) and SC_MOUSEMENU; arrows across the bar and the
// system menu and within popups (wrapping, skipping separators; grayed items can be highlighted
// but not chosen), access letters, Enter, Esc, Alt and F10; mouse presses, drags and releases;
// WM_INITMENU, WM_INITMENUPOPUP and WM_MENUSELECT. Not supported: WM_MENUCHAR, menu breaks
// inside popups, keyboard interface of MDI children.
#include "platform/user/menus/MenuLoop.h"

#include <algorithm>
#include <cctype>

#include "platform/user/MenuBar.h"
#include "platform/user/WindowSystem.h"
#include "platform/user/menus/MenuPainter.h"
#include "platform/user/menus/PopupStack.h"

namespace platform::menus {
namespace {

constexpr int kNoBarItem = -2;
constexpr int kSystemBarItem = -1;  // the system menu's place left of the first bar item

class MenuLoop;
MenuLoop* runningLoop = nullptr;
HWND runningLoopWindow = 0;
bool cancelRequested = false;

POINT screenPointOf(const MSG& msg) {
  POINT point{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
  if (msg.message < WM_MOUSEMOVE) return point;  // the non-client messages carry screen points
  ClientToScreen(msg.hwnd, &point);
  return point;
}

bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
         message == WM_CHAR || message == WM_SYSCHAR;
}

bool isMouseMessage(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCLBUTTONDBLCLK);
}

int letterIn(HMENU handle, char letter) {
  const Menu* menu = findMenu(handle);
  if (!menu || !letter) return -1;
  char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < menu->items.size(); ++i)
    if (!menu->items[i].separator() && menu->items[i].accessLetter() == wanted) return static_cast<int>(i);
  return -1;
}

// One run of the loop: the bar's highlighted item, the popups open below it, and what was chosen.
class MenuLoop {
 public:
  explicit MenuLoop(HWND window) : window_(window), bar_(GetMenu(window)), popups_(window) {
    hasSystem_ = (GetWindowLong(window, GWL_STYLE) & WS_SYSMENU) != 0;
  }

  void run(UINT systemCommand, LPARAM lParam) {
    startActive_ = GetActiveWindow();
    SendMessage(window_, WM_INITMENU, bar_ ? bar_ : systemMenu(), 0);
    if ((systemCommand & 0xFFF0) == SC_MOUSEMENU && (systemCommand & 0x000F) == HTSYSMENU)
      startOnSystemBox();
    else if ((systemCommand & 0xFFF0) == SC_MOUSEMENU)
      startWithMouse(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    else
      startWithKey(static_cast<char>(lParam & 0xFF));
    while (!ended_) {
      if (cancelRequested || !IsWindow(window_) || lostActivation()) break;
      MSG msg{};
      if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // No input can ever come (a script that ended): give up rather than hang.
        if (!WaitMessage()) break;
        continue;
      }
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (isKeyMessage(msg.message))
        key(msg);
      else if (isMouseMessage(msg.message))
        mouse(msg);
      else
        DispatchMessage(&msg);
    }
    finish();
  }

  int barHot(HMENU bar) const { return bar == bar_ && barHot_ >= 0 ? barHot_ : -1; }

  const std::vector<OpenPopup>& popups() const { return popups_.open(); }

 private:
  HMENU systemMenu() { return hasSystem_ ? GetSystemMenu(window_, FALSE) : 0; }
  int barCount() const { return bar_ ? GetMenuItemCount(bar_) : 0; }

  bool lostActivation() const {
    HWND active = GetActiveWindow();
    return active != startActive_ && active != window_ && !popups_.holdsWindow(active);
  }

  // -- the bar -------------------------------------------------------------------------------

  void startWithKey(char letter) {
    if (letter == 0) {
      setBarHot(barCount() > 0 ? 0 : (hasSystem_ ? kSystemBarItem : kNoBarItem));
      if (barHot_ == kNoBarItem) ended_ = true;
      return;
    }
    if (!openByLetter(letter)) ended_ = true;
  }

  // The bar item of an access letter, or the system menu for a blank, highlighted and opened (a
  // plain command is chosen); false, with a beep, for a letter no item has.
  bool openByLetter(char letter) {
    if (letter == ' ' && hasSystem_) {
      setBarHot(kSystemBarItem);
      openBarPopup(true);
      return true;
    }
    int found = letterIn(bar_, letter);
    if (found < 0) {
      MessageBeep(0);
      return false;
    }
    setBarHot(found);
    if (!openBarPopup(true)) choose(bar_, found, false);
    return true;
  }

  // A click on the system box in the caption (the core sends SC_MOUSEMENU + HTSYSMENU).
  void startOnSystemBox() {
    if (!hasSystem_) {
      ended_ = true;
      return;
    }
    setBarHot(kSystemBarItem);
    openBarPopup(false);
  }

  void startWithMouse(POINT point) {
    tracking_ = true;
    int item = barItemAt(point);
    if (item == kNoBarItem) {
      ended_ = true;
      return;
    }
    setBarHot(item);
    openBarPopup(false);
  }

  void setBarHot(int item) {
    if (item == barHot_) return;
    barHot_ = item;
    if (bar_) repaintBar(window_);
    if (item >= 0) sendMenuSelect(window_, bar_, item);
    if (item == kSystemBarItem)
      SendMessage(window_, WM_MENUSELECT, systemMenu(), MF_POPUP | (systemMenu() << 16));
  }

  // Opens the popup of the highlighted bar item; false when it is a plain command.
  bool openBarPopup(bool selectFirst) {
    popups_.closeFrom(0);
    HMENU popup = 0;
    bool system = barHot_ == kSystemBarItem;
    if (system) {
      popup = systemMenu();
      refreshSystemMenu(popup);
    } else if (barHot_ >= 0) {
      // A grayed bar item can be highlighted but its popup does not open.
      if (GetMenuState(bar_, static_cast<UINT>(barHot_), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))
        return false;
      popup = GetSubMenu(bar_, barHot_);
    }
    if (!popup) return false;
    SendMessage(window_, WM_INITMENUPOPUP, popup, MAKELONG(system ? 0 : barHot_, system ? 1 : 0));
    popups_.show(popup, barPopupPlace(system), RECT{}, selectFirst);
    return true;
  }

  // Below the highlighted bar item; for a window without a bar (the system menu only), at the
  // client's top left corner.
  POINT barPopupPlace(bool system) const {
    RECT bar = menuBarScreenRect(window_);
    POINT at{bar.left, bar.top};
    // The program may have changed or destroyed its menu in WM_INITMENUPOPUP.
    if (!system && findMenu(bar_)) {
      BarLayout layout = layoutBar(*findMenu(bar_), bar.right - bar.left, 0);
      if (barHot_ < static_cast<int>(layout.items.size())) {
        at.x = bar.left + layout.items[static_cast<size_t>(barHot_)].left;
        at.y = bar.top + layout.items[static_cast<size_t>(barHot_)].bottom;
      }
    } else if (!bar_) {
      at = POINT{0, 0};
      ClientToScreen(window_, &at);
    }
    return at;
  }

  // As Windows 3.1 greys them for the window's state: only Restore for a normal window; a
  // minimized one cannot be sized or minimized again, a maximized one neither moved, sized
  // nor maximized.
  void refreshSystemMenu(HMENU menu) {
    LONG style = GetWindowLong(window_, GWL_STYLE);
    bool iconic = IsIconic(window_) != 0;
    bool zoomed = !iconic && (style & WS_MAXIMIZE) != 0;
    auto set = [menu](UINT id, bool enabled) {
      EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, iconic || zoomed);
    set(SC_MOVE, !zoomed);
    set(SC_SIZE, (style & WS_THICKFRAME) && !iconic && !zoomed);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
  }

  int barItemAt(POINT point) const {
    RECT bar = menuBarScreenRect(window_);
    const Menu* menu = findMenu(bar_);
    if (!menu || !PtInRect(&bar, point)) return kNoBarItem;
    BarLayout layout = layoutBar(*menu, bar.right - bar.left, 0);
    for (size_t i = 0; i < layout.items.size(); ++i) {
      RECT item = layout.items[i];
      OffsetRect(&item, bar.left, bar.top);
      if (item.right > item.left && PtInRect(&item, point)) return static_cast<int>(i);
    }
    return kNoBarItem;
  }

  void moveOnBar(int direction) {
    // The system menu takes its place before the first item, so Left from there wraps to the last.
    std::vector<int> places;
    if (hasSystem_) places.push_back(kSystemBarItem);
    for (int i = 0; i < barCount(); ++i) {
      const Menu* bar = findMenu(bar_);
      if (!bar->items[static_cast<size_t>(i)].separator()) places.push_back(i);
    }
    if (places.empty()) return;
    auto at = std::find(places.begin(), places.end(), barHot_);
    int index = at == places.end() ? 0 : static_cast<int>(at - places.begin());
    int count = static_cast<int>(places.size());
    index = ((index + direction) % count + count) % count;
    bool wasOpen = !popups_.empty();
    setBarHot(places[static_cast<size_t>(index)]);
    if (wasOpen) openBarPopup(true);
  }

  // -- choosing --------------------------------------------------------------------------------

  void choose(HMENU menu, int position, bool system) {
    const Menu* found = findMenu(menu);
    if (!found || position < 0 || position >= static_cast<int>(found->items.size())) return;
    const MenuItem& item = found->items[static_cast<size_t>(position)];
    if (item.separator() || item.popup || item.grayed()) return;
    chosen_ = item.id;
    chosenSystem_ = system;
    hasChoice_ = true;
    ended_ = true;
  }

  bool inSystemMenu() const { return barHot_ == kSystemBarItem; }

  void chooseOrOpen(size_t level) {
    if (popups_.hot(level) < 0 || !findMenu(popups_.menuAt(level))) return;
    if (popups_.submenuOfHot(level))
      popups_.openSubmenu(level, true);
    else
      choose(popups_.menuAt(level), popups_.hot(level), inSystemMenu());
  }

  // -- keys ------------------------------------------------------------------------------------

  void key(const MSG& msg) {
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      letter(static_cast<char>(msg.wParam & 0xFF));
      return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    using Press = void (MenuLoop::*)();
    static constexpr struct {
      WPARAM key;
      Press press;
    } keys[] = {
        {VK_ESCAPE, &MenuLoop::escape}, {VK_MENU, &MenuLoop::leave},   {VK_F10, &MenuLoop::leave},
        {VK_LEFT, &MenuLoop::left},     {VK_RIGHT, &MenuLoop::right},  {VK_UP, &MenuLoop::up},
        {VK_DOWN, &MenuLoop::down},     {VK_RETURN, &MenuLoop::enter},
    };
    for (const auto& row : keys) {
      if (row.key != msg.wParam) continue;
      (this->*row.press)();
      return;
    }
    // Typed letters reach the loop as the characters their keys make. Only here: the characters
    // of Enter and Esc would outlive the loop and reach the window.
    TranslateMessage(&msg);
  }

  // Esc closes the innermost popup, or ends the loop on the bar.
  void escape() {
    if (popups_.empty())
      ended_ = true;
    else
      popups_.closeFrom(popups_.depth() - 1);
  }

  void leave() { ended_ = true; }

  // Left closes a submenu, or moves along the bar from a bar popup.
  void left() {
    if (popups_.depth() > 1)
      popups_.closeFrom(popups_.depth() - 1);
    else
      moveOnBar(-1);
  }

  // Right opens the highlighted item's submenu, or else moves along the bar.
  void right() {
    if (!popups_.empty()) {
      const size_t level = popups_.depth() - 1;
      const Menu* menu = findMenu(popups_.menuAt(level));
      const int hot = popups_.hot(level);
      if (menu && hot >= 0 && menu->items[static_cast<size_t>(hot)].popup &&
          !menu->items[static_cast<size_t>(hot)].grayed()) {
        popups_.openSubmenu(level, true);
        return;
      }
    }
    moveOnBar(1);
  }

  // Up and Down open the bar item's popup (a plain command has nothing to go into), or move
  // within the innermost popup.
  void up() { upOrDown(-1); }
  void down() { upOrDown(1); }
  void upOrDown(int direction) {
    if (popups_.empty())
      openBarPopup(true);
    else
      popups_.moveHot(popups_.depth() - 1, direction);
  }

  void enter() {
    if (!popups_.empty())
      chooseOrOpen(popups_.depth() - 1);
    else if (!openBarPopup(true) && barHot_ >= 0)
      choose(bar_, barHot_, false);
  }

  void letter(char typed) {
    // Enter, Esc, Tab and Backspace also make characters; their keys have done their work.
    if (static_cast<unsigned char>(typed) < ' ') return;
    if (popups_.empty()) {
      openByLetter(typed);
      return;
    }
    size_t level = popups_.depth() - 1;
    int found = letterIn(popups_.menuAt(level), typed);
    if (found < 0) {
      MessageBeep(0);
      return;
    }
    popups_.setHot(level, found);
    chooseOrOpen(level);
  }

  // -- the mouse -------------------------------------------------------------------------------

  // What the button did in one mouse message.
  struct Button {
    bool press = false;
    bool release = false;
    bool move = false;
  };

  void mouse(const MSG& msg) {
    const Button button{msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                            msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDBLCLK,
                        msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP,
                        msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE};
    if (!button.press && !button.release && !button.move) return;
    if (button.press) tracking_ = true;
    const POINT point = screenPointOf(msg);
    // The deepest popup under the point, else the bar.
    const PopupStack::Hit hit = popups_.hitTest(point);
    if (hit.level >= 0) {
      mouseOnPopup(static_cast<size_t>(hit.level), hit.item, button);
      return;
    }
    const int barItem = barItemAt(point);
    if (barItem != kNoBarItem) {
      mouseOnBar(barItem, button);
    } else if (button.press) {
      ended_ = true;  // a click outside every menu closes them all
    }
  }

  void mouseOnBar(int item, const Button& button) {
    if (button.press && item == barHot_ && !popups_.empty()) {
      popups_.closeFrom(0);
      return;
    }
    if ((button.press || tracking_ || !popups_.empty()) && item != barHot_) {
      setBarHot(item);
      if (!openBarPopup(false) && button.release) choose(bar_, item, false);
    } else if (button.release && popups_.empty() && item == barHot_) {
      choose(bar_, item, false);
    }
    if (button.release) tracking_ = false;
  }

  void mouseOnPopup(size_t level, int item, const Button& button) {
    if (button.move && !tracking_ && item < 0) return;
    const Menu* menu = findMenu(popups_.menuAt(level));
    HMENU submenu = menu && item >= 0 ? menu->items[static_cast<size_t>(item)].popup : 0;
    // The pointer resting on the item whose submenu is open leaves that submenu as it is.
    bool submenuOpen = submenu && popups_.depth() > level + 1 && popups_.menuAt(level + 1) == submenu;
    if (!submenuOpen) popups_.closeFrom(level + 1);
    popups_.setHot(level, item);
    if (button.release) tracking_ = false;
    if (item < 0) return;
    if (submenu) {
      if (!submenuOpen) popups_.openSubmenu(level, false);
    } else if (button.release) {
      choose(popups_.menuAt(level), item, inSystemMenu());
    }
  }

  void finish() {
    popups_.closeFrom(0);
    barHot_ = kNoBarItem;
    if (IsWindow(window_)) {
      if (bar_) repaintBar(window_);
      SendMessage(window_, WM_MENUSELECT, 0, 0xFFFF);
      // Posted, so the command runs in the program's own loop once the menus are gone.
      if (hasChoice_) PostMessage(window_, chosenSystem_ ? WM_SYSCOMMAND : WM_COMMAND, chosen_, 0);
    }
  }

  HWND window_;
  HMENU bar_;
  PopupStack popups_;
  bool hasSystem_ = false;
  HWND startActive_ = 0;
  int barHot_ = kNoBarItem;
  bool tracking_ = false;
  bool ended_ = false;
  bool hasChoice_ = false;
  bool chosenSystem_ = false;
  UINT chosen_ = 0;
};

}  // namespace

int loopBarHotItem(HMENU bar) {
  return runningLoop ? runningLoop->barHot(bar) : -1;
}

std::vector<OpenPopup> openPopups() {
  return runningLoop ? runningLoop->popups() : std::vector<OpenPopup>{};
}

RECT menuBarScreenRect(HWND window) {
  if (!GetMenu(window)) return RECT{};
  // The core lays the frame out; its bar rectangle is in window coordinates.
  RECT bar = menuBarRect(window);
  RECT frame{};
  GetWindowRect(window, &frame);
  OffsetRect(&bar, frame.left, frame.top);
  return bar;
}

void trackMenuBar(HWND window, UINT systemCommand, LPARAM lParam) {
  // One loop at a time, as there is one mouse and one keyboard.
  if (runningLoop || !IsWindow(window)) return;
  MenuLoop loop(window);
  runningLoop = &loop;
  runningLoopWindow = window;
  cancelRequested = false;
  loop.run(systemCommand, lParam);
  runningLoop = nullptr;
  runningLoopWindow = 0;
  cancelRequested = false;
}

bool menuLoopActive() {
  return runningLoop != nullptr;
}

void cancelMenuLoop() {
  if (!runningLoop) return;
  cancelRequested = true;
  // Wake the loop if it waits for input.
  PostMessage(runningLoopWindow, WM_NULL, 0, 0);
}

}  // namespace platform::menus
