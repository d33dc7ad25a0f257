// The menu loop. Supported: opening by SC_KEYMENU (an access letter, a blank for the system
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

namespace platform::menus {
namespace {

constexpr LPCSTR kPopupClass = "SumoraMenuPopup";
constexpr int kNoBarItem = -2;
constexpr int kSystemBarItem = -1;  // the system menu's place left of the first bar item

class MenuLoop;
MenuLoop* runningLoop = nullptr;
HWND runningLoopWindow = 0;
bool cancelRequested = false;

LRESULT popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void registerPopupClass() {
  // Looked up each time: a reset of the window system (between tests) forgets the class.
  WNDCLASS existing{};
  if (GetClassInfo(0, kPopupClass, &existing)) return;
  WNDCLASS windowClass{};
  windowClass.style = CS_SAVEBITS;
  windowClass.lpfnWndProc = popupProcedure;
  windowClass.lpszClassName = kPopupClass;
  RegisterClass(&windowClass);
}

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

class MenuLoop {
 public:
  explicit MenuLoop(HWND window) : window_(window), bar_(GetMenu(window)) {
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

  const std::vector<OpenPopup>& popups() const { return popups_; }

  void paint(HWND popup, HDC dc) const {
    for (const OpenPopup& open : popups_) {
      if (open.window != popup) continue;
      if (const Menu* menu = findMenu(open.menu)) paintPopup(dc, *menu, open.hot);
    }
  }

 private:
  HMENU systemMenu() { return hasSystem_ ? GetSystemMenu(window_, FALSE) : 0; }
  int barCount() const { return bar_ ? GetMenuItemCount(bar_) : 0; }

  bool lostActivation() const {
    HWND active = GetActiveWindow();
    if (active == startActive_ || active == window_) return false;
    for (const OpenPopup& open : popups_)
      if (open.window == active) return false;
    return true;
  }

  // -- the bar -------------------------------------------------------------------------------

  void startWithKey(char letter) {
    if (letter == ' ' && hasSystem_) {
      setBarHot(kSystemBarItem);
      openBarPopup(true);
      return;
    }
    if (letter == 0) {
      setBarHot(barCount() > 0 ? 0 : (hasSystem_ ? kSystemBarItem : kNoBarItem));
      if (barHot_ == kNoBarItem) ended_ = true;
      return;
    }
    int found = letterIn(bar_, letter);
    if (found < 0) {
      MessageBeep(0);
      ended_ = true;
      return;
    }
    setBarHot(found);
    if (!openBarPopup(true)) choose(bar_, found, false);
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
    if (item >= 0) selected(bar_, item);
    if (item == kSystemBarItem)
      SendMessage(window_, WM_MENUSELECT, systemMenu(), MF_POPUP | (systemMenu() << 16));
  }

  // Opens the popup of the highlighted bar item; false when it is a plain command.
  bool openBarPopup(bool selectFirst) {
    closePopupsFrom(0);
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
      RECT client{};
      GetClientRect(window_, &client);
      POINT origin{0, 0};
      ClientToScreen(window_, &origin);
      at = origin;
    }
    showPopup(popup, at, RECT{}, selectFirst);
    return true;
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

  // -- popups --------------------------------------------------------------------------------

  void showPopup(HMENU menu, POINT at, const RECT& parentItem, bool selectFirst) {
    registerPopupClass();
    const Menu* found = findMenu(menu);
    if (!found) return;
    PopupLayout layout = layoutPopup(*found, 0);
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (screen.right > 0 && at.x + layout.width > screen.right) {
      // Not enough room right of the parent: a submenu opens to its left, a bar popup moves in.
      at.x = parentItem.right > parentItem.left ? parentItem.left - layout.width + kPopupShadow
                                                : screen.right - layout.width;
    }
    if (screen.bottom > 0 && at.y + layout.height > screen.bottom) at.y = screen.bottom - layout.height;
    at.x = std::max(at.x, 0);
    at.y = std::max(at.y, 0);
    HWND popup = CreateWindow(kPopupClass, "", WS_POPUP, at.x, at.y, layout.width, layout.height, window_, 0,
                              0, nullptr);
    OpenPopup open;
    open.menu = menu;
    open.window = popup;
    open.screen = RECT{at.x, at.y, at.x + layout.width, at.y + layout.height};
    popups_.push_back(open);
    if (selectFirst) setPopupHot(popups_.size() - 1, nextSelectable(*found, -1, 1));
    if (popup) {
      ShowWindow(popup, SW_SHOWNOACTIVATE);
      UpdateWindow(popup);
    }
  }

  void closePopupsFrom(size_t level) {
    while (popups_.size() > level) {
      HWND popup = popups_.back().window;
      popups_.pop_back();
      if (popup) DestroyWindow(popup);
    }
  }

  static int nextSelectable(const Menu& menu, int from, int direction) {
    int count = static_cast<int>(menu.items.size());
    for (int step = 1; step <= count; ++step) {
      int index = ((from + direction * step) % count + count) % count;
      if (from < 0 && direction > 0) index = step - 1;
      if (!menu.items[static_cast<size_t>(index)].separator()) return index;
    }
    return -1;
  }

  void setPopupHot(size_t level, int item) {
    OpenPopup& open = popups_[level];
    if (open.hot == item) return;
    open.hot = item;
    if (open.window) {
      InvalidateRect(open.window, nullptr, FALSE);
      UpdateWindow(open.window);
    }
    if (item >= 0) selected(open.menu, item);
  }

  void openSubmenu(size_t level, bool selectFirst) {
    closePopupsFrom(level + 1);
    OpenPopup& open = popups_[level];
    const Menu* menu = findMenu(open.menu);
    if (!menu || open.hot < 0) return;
    const MenuItem& item = menu->items[static_cast<size_t>(open.hot)];
    if (!item.popup || item.grayed()) return;
    SendMessage(window_, WM_INITMENUPOPUP, item.popup, MAKELONG(open.hot, 0));
    PopupLayout layout = layoutPopup(*menu, 0);
    RECT itemRect = layout.items[static_cast<size_t>(open.hot)];
    OffsetRect(&itemRect, open.screen.left, open.screen.top);
    POINT at{itemRect.right - 2, itemRect.top - 1};
    RECT parent = open.screen;
    showPopup(item.popup, at, parent, selectFirst);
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
    OpenPopup& open = popups_[level];
    const Menu* menu = findMenu(open.menu);
    if (!menu || open.hot < 0) return;
    if (menu->items[static_cast<size_t>(open.hot)].popup)
      openSubmenu(level, true);
    else
      choose(open.menu, open.hot, inSystemMenu());
  }

  void selected(HMENU menu, int position) {
    const Menu* found = findMenu(menu);
    if (!found || position < 0 || position >= static_cast<int>(found->items.size())) return;
    const MenuItem& item = found->items[static_cast<size_t>(position)];
    // The menu handle sits above the flags word: our handles are wider than a HIWORD.
    LPARAM lParam = static_cast<LPARAM>((item.flags & 0xFFFF) | (item.popup ? MF_POPUP : 0)) |
                    (static_cast<LPARAM>(menu) << 16);
    SendMessage(window_, WM_MENUSELECT, item.popup ? item.popup : item.id, lParam);
  }

  static int letterIn(HMENU handle, char letter) {
    const Menu* menu = findMenu(handle);
    if (!menu || !letter) return -1;
    char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (size_t i = 0; i < menu->items.size(); ++i)
      if (!menu->items[i].separator() && menu->items[i].accessLetter() == wanted) return static_cast<int>(i);
    return -1;
  }

  // -- input -----------------------------------------------------------------------------------

  void key(const MSG& msg) {
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      letter(static_cast<char>(msg.wParam & 0xFF));
      return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    size_t depth = popups_.size();
    switch (msg.wParam) {
      case VK_ESCAPE:
        if (depth == 0)
          ended_ = true;
        else
          closePopupsFrom(depth - 1);
        break;
      case VK_MENU:
      case VK_F10:
        ended_ = true;
        break;
      case VK_LEFT:
        if (depth > 1)
          closePopupsFrom(depth - 1);
        else
          moveOnBar(-1);
        break;
      case VK_RIGHT: {
        if (depth > 0) {
          OpenPopup& open = popups_[depth - 1];
          const Menu* menu = findMenu(open.menu);
          if (menu && open.hot >= 0 && menu->items[static_cast<size_t>(open.hot)].popup &&
              !menu->items[static_cast<size_t>(open.hot)].grayed()) {
            openSubmenu(depth - 1, true);
            break;
          }
        }
        moveOnBar(1);
        break;
      }
      case VK_UP:
      case VK_DOWN: {
        int direction = msg.wParam == VK_DOWN ? 1 : -1;
        if (depth == 0) {
          if (!openBarPopup(true) && barHot_ >= 0) {
            // A bar item without a popup has nothing to go down into.
          }
          break;
        }
        OpenPopup& open = popups_[depth - 1];
        if (const Menu* menu = findMenu(open.menu)) {
          int from = open.hot;
          int next = from < 0 && direction < 0 ? nextSelectable(*menu, 0, -1)
                                               : nextSelectable(*menu, from, direction);
          setPopupHot(depth - 1, next);
        }
        break;
      }
      case VK_RETURN:
        if (depth == 0) {
          if (!openBarPopup(true) && barHot_ >= 0) choose(bar_, barHot_, false);
        } else {
          chooseOrOpen(depth - 1);
        }
        break;
      default:
        // Typed letters reach the loop as the characters their keys make. Only here: the
        // characters of Enter and Esc would outlive the loop and reach the window.
        TranslateMessage(&msg);
        break;
    }
  }

  void letter(char typed) {
    // Enter, Esc, Tab and Backspace also make characters; their keys have done their work.
    if (static_cast<unsigned char>(typed) < ' ') return;
    if (popups_.empty()) {
      if (typed == ' ' && hasSystem_) {
        setBarHot(kSystemBarItem);
        openBarPopup(true);
        return;
      }
      int found = letterIn(bar_, typed);
      if (found < 0) {
        MessageBeep(0);
        return;
      }
      setBarHot(found);
      if (!openBarPopup(true)) choose(bar_, found, false);
      return;
    }
    size_t level = popups_.size() - 1;
    int found = letterIn(popups_[level].menu, typed);
    if (found < 0) {
      MessageBeep(0);
      return;
    }
    setPopupHot(level, found);
    chooseOrOpen(level);
  }

  // Where a screen point lies: the deepest popup under it, else the bar.
  struct Hit {
    int level = -1;  // popup level, -1 for the bar, -2 for nowhere
    int item = -1;
  };

  Hit hitTest(POINT point) const {
    for (int level = static_cast<int>(popups_.size()) - 1; level >= 0; --level) {
      const OpenPopup& open = popups_[static_cast<size_t>(level)];
      if (!PtInRect(&open.screen, point)) continue;
      Hit hit{level, -1};
      if (const Menu* menu = findMenu(open.menu)) {
        PopupLayout layout = layoutPopup(*menu, 0);
        for (size_t i = 0; i < layout.items.size(); ++i) {
          RECT item = layout.items[i];
          OffsetRect(&item, open.screen.left, open.screen.top);
          if (PtInRect(&item, point) && !menu->items[i].separator()) hit.item = static_cast<int>(i);
        }
      }
      return hit;
    }
    int item = barItemAt(point);
    if (item != kNoBarItem) return Hit{-1, item};
    return Hit{-2, -1};
  }

  void mouse(const MSG& msg) {
    POINT point = screenPointOf(msg);
    Hit hit = hitTest(point);
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                 msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDBLCLK;
    bool release = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
    bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
    if (!press && !release && !move) return;
    if (press) tracking_ = true;
    if (hit.level == -2) {
      if (press) ended_ = true;  // a click outside every menu closes them all
      return;
    }
    if (hit.level == -1) {
      if (press && hit.item == barHot_ && !popups_.empty()) {
        closePopupsFrom(0);
        return;
      }
      if ((press || tracking_ || !popups_.empty()) && hit.item != barHot_) {
        setBarHot(hit.item);
        if (!openBarPopup(false) && release) choose(bar_, hit.item, false);
      } else if (release && popups_.empty() && hit.item == barHot_) {
        choose(bar_, hit.item, false);
      }
      if (release) tracking_ = false;
      return;
    }
    size_t level = static_cast<size_t>(hit.level);
    if (move && !tracking_ && hit.item < 0) return;
    const Menu* menu = findMenu(popups_[level].menu);
    HMENU submenu = menu && hit.item >= 0 ? menu->items[static_cast<size_t>(hit.item)].popup : 0;
    // The pointer resting on the item whose submenu is open leaves that submenu as it is.
    bool submenuOpen = submenu && popups_.size() > level + 1 && popups_[level + 1].menu == submenu;
    if (!submenuOpen) closePopupsFrom(level + 1);
    setPopupHot(level, hit.item);
    if (release) tracking_ = false;
    if (hit.item < 0) return;
    if (submenu) {
      if (!submenuOpen) openSubmenu(level, false);
    } else if (release) {
      choose(popups_[level].menu, hit.item, inSystemMenu());
    }
  }

  void finish() {
    closePopupsFrom(0);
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
  bool hasSystem_ = false;
  HWND startActive_ = 0;
  int barHot_ = kNoBarItem;
  std::vector<OpenPopup> popups_;
  bool tracking_ = false;
  bool ended_ = false;
  bool hasChoice_ = false;
  bool chosenSystem_ = false;
  UINT chosen_ = 0;
};

LRESULT popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      if (runningLoop) runningLoop->paint(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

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
