// Menu objects and the menu functions of USER that build, query and change them.
// Supported: string items, separators, popups (nested), MF_GRAYED/MF_DISABLED/MF_CHECKED/
// MF_HELP/MF_HILITE/MF_MENUBREAK flags, by command (searching popups) and by position; the
// per-window system menu. Not supported: bitmap and owner-drawn items, check mark bitmaps.
#include "platform/user/menus/Menu.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "platform/kernel/Handles.h"
#include "platform/kernel/Resources.h"
#include "platform/user/MenuBar.h"
#include "platform/user/WindowSystem.h"

namespace platform::menus {
namespace {

// The menus table owns every Menu; bars and systemMenus hold handles only. A handle kept elsewhere
// after its menu is destroyed finds nothing in the table, so findMenu answers null for it.
struct MenuState {
  std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
  std::unordered_map<HWND, HMENU> bars;
  std::unordered_map<HWND, HMENU> systemMenus;
};

MenuState& state() {
  static MenuState all;
  return all;
}

// The answer of GetMenuItemID, GetMenuState and CheckMenuItem when there is no such item. It is -1
// seen as unsigned, so callers must compare with it before testing flag bits, all of which are set
// in it.
constexpr UINT kMissing = 0xFFFFFFFFu;

// Searches depth first in item order, so the first match wins when an id occurs twice. The result
// names the menu that directly holds the item, perhaps a nested popup, which lets callers insert
// or erase there. An item with a popup is searched through but never matches by its own id.
ItemRef findByCommand(Menu* menu, UINT id, int depth) {
  // A popup that holds itself (by a careless AppendMenu) must not recurse for ever.
  if (!menu || depth > 16) return {};
  for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
    MenuItem& item = menu->items[i];
    if (item.popup) {
      ItemRef inner = findByCommand(findMenu(item.popup), id, depth + 1);
      if (inner.menu) return inner;
    } else if (!item.separator() && item.id == id) {
      return {menu, i};
    }
  }
  return {};
}

// Turns the arguments of AppendMenu, InsertMenu and ModifyMenu into an item. On failure the item
// is left half filled, so callers pass a local one and discard it.
bool fillItem(MenuItem& item, UINT flags, UINT_PTR id, LPCSTR text) {
  item.flags = flags & kItemStateFlags;
  item.popup = 0;
  item.text.clear();
  // Tested before MF_POPUP: a separator gets id 0 and drops any text or popup handed in with it.
  if (flags & MF_SEPARATOR) {
    item.id = 0;
    return true;
  }
  if (flags & MF_POPUP) {
    // With MF_POPUP the id argument carries the popup's handle, which must belong to a live menu.
    if (!findMenu(static_cast<HMENU>(id))) return false;
    item.popup = static_cast<HMENU>(id);
    item.id = static_cast<UINT>(id);
  } else {
    item.id = static_cast<UINT>(id);
  }
  if (text) item.text = text;
  return true;
}

// Does nothing for a menu that is not the bar of a window, such as one still being built.
void refreshBarOf(HMENU menu) {
  HWND window = windowOfMenu(menu);
  if (window) DrawMenuBar(window);
}

}  // namespace

// Paints over the bar in the area it already has. It never changes the frame, so a caller whose
// change could alter the bar's height goes through DrawMenuBar instead.
void repaintBar(HWND window) {
  HMENU bar = windowMenu(window);
  if (!bar || !IsWindowVisible(window)) return;
  RECT area = menuBarRect(window);
  if (IsRectEmpty(&area)) return;
  HDC dc = getWindowDC(window);
  if (!dc) return;
  paintMenuBar(dc, area, bar, -1);
  ReleaseDC(window, dc);
}

namespace {

// Parses one level of a flat template: items up to the one marked MF_END, recursing into popups.
bool parseLevel(const MENUITEMTEMPLATE* items, int count, int& next, HMENU into) {
  // The index next is shared by all levels of the recursion. With File (popup), Open, Exit
  // (MF_END), Help (MF_END), the outer level takes File, the inner one takes entries 1 and 2 and
  // returns with next at 3, and the outer level goes on with Help and ends.
  while (next < count) {
    const MENUITEMTEMPLATE& entry = items[next++];
    UINT flags = entry.flags & ~static_cast<UINT>(MF_END);
    // Read before the recursion because a popup entry can carry MF_END itself: it is then the last
    // of its own level, which ends after the popup's children have been consumed.
    bool last = (entry.flags & MF_END) != 0;
    if (flags & MF_POPUP) {
      HMENU popup = createMenu(true);
      if (!parseLevel(items, count, next, popup)) {
        destroyMenu(popup);
        return false;
      }
      // The popup's handle travels as the id. From here on the parent holds it, and destroying the
      // parent destroys it too.
      AppendMenu(into, flags, popup, entry.text);
    } else {
      AppendMenu(into, flags, entry.id, entry.text);
    }
    if (last) return true;
  }
  // A template whose last level lacks MF_END still ends with the array.
  return true;
}

// The window's style is read once, when GetSystemMenu builds the menu. With a minimize box alone,
// Minimize is enabled while Restore, Size and Maximize are there but grayed.
void addSystemItems(HMENU menu, HWND window) {
  LONG style = GetWindowLong(window, GWL_STYLE);
  bool sizable = (style & WS_THICKFRAME) != 0;
  // For child windows these two style bits mean WS_GROUP and WS_TABSTOP, so they must not be read
  // as boxes there.
  bool minBox = (style & WS_MINIMIZEBOX) != 0 && (style & WS_CHILD) == 0;
  bool maxBox = (style & WS_MAXIMIZEBOX) != 0 && (style & WS_CHILD) == 0;
  // A dialog frame (no sizing, no boxes) has only Move and Close, as Windows 3.1 shows it.
  bool full = sizable || minBox || maxBox;
  if (full) AppendMenu(menu, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  if (full) {
    AppendMenu(menu, MF_STRING | (sizable ? 0 : MF_GRAYED), SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING | (minBox ? 0 : MF_GRAYED), SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING | (maxBox ? 0 : MF_GRAYED), SC_MAXIMIZE, "Ma&ximize");
  }
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  if (full) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
}

}  // namespace

// The text as shown, up to the tab: "Mi&nimize" gives "Minimize" and "Save && Exit" gives "Save &
// Exit". A single ampersand at the end is dropped.
std::string MenuItem::label() const {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// The part after the first tab, "Alt+F4" for "&Close\tAlt+F4"; empty without a tab.
std::string MenuItem::shortcut() const {
  size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The letter after the first single ampersand, in upper case, or 0 if there is none. Doubled
// ampersands are skipped as a pair, so "A && &B" gives 'B' and not a space.
char MenuItem::accessLetter() const {
  for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters above 127 can be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// The label without its spaces: "S&witch To...\tCtrl+Esc" becomes "SwitchTo...".
std::string pathName(const MenuItem& item) {
  std::string out;
  for (char c : item.label())
    if (c != ' ') out += c;
  return out;
}

// The pointer stays valid while other menus come and go, since each Menu is allocated on its own;
// destroyMenu ends its life.
Menu* findMenu(HMENU menu) {
  auto found = state().menus.find(menu);
  return found == state().menus.end() ? nullptr : found->second.get();
}

HMENU createMenu(bool popup) {
  auto menu = std::make_unique<Menu>();
  menu->handle = newHandle();
  menu->popup = popup;
  HMENU handle = menu->handle;
  state().menus[handle] = std::move(menu);
  return handle;
}

// Destroys a menu with all its nested popups and detaches it from windows that use it, without
// redrawing them.
void destroyMenu(HMENU handle) {
  auto found = state().menus.find(handle);
  if (found == state().menus.end()) return;
  // The menu leaves the table before its popups are destroyed. A popup that leads back to this
  // handle is then not found and the recursion stops, while the local pointer keeps the items
  // alive for the loop below.
  std::unique_ptr<Menu> menu = std::move(found->second);
  state().menus.erase(found);
  for (auto it = state().bars.begin(); it != state().bars.end();) {
    if (it->second == handle)
      it = state().bars.erase(it);
    else
      ++it;
  }
  for (auto it = state().systemMenus.begin(); it != state().systemMenus.end();) {
    if (it->second == handle)
      it = state().systemMenus.erase(it);
    else
      ++it;
  }
  for (const MenuItem& item : menu->items)
    if (item.popup) destroyMenu(item.popup);
}

// By position it looks in this menu alone; by command it also searches the popups. MF_BYCOMMAND is
// 0, so the absence of MF_BYPOSITION selects it. The result holds an index, which inserting or
// erasing items makes stale.
ItemRef findItem(HMENU handle, UINT item, UINT flags) {
  Menu* menu = findMenu(handle);
  if (!menu) return {};
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return {};
    return {menu, static_cast<int>(item)};
  }
  return findByCommand(menu, item, 0);
}

HMENU windowMenu(HWND window) {
  auto found = state().bars.find(window);
  return found == state().bars.end() ? 0 : found->second;
}

HWND windowOfMenu(HMENU menu) {
  for (const auto& [window, bar] : state().bars)
    if (bar == menu) return window;
  return 0;
}

// Unlike GetSystemMenu, this does not create the menu.
HMENU systemMenuIfAny(HWND window) {
  auto found = state().systemMenus.find(window);
  return found == state().systemMenus.end() ? 0 : found->second;
}

// A zero or unknown menu detaches the bar. The menu attached before is not destroyed.
void attachMenu(HWND window, HMENU menu) {
  if (!window) return;
  if (menu && findMenu(menu))
    state().bars[window] = menu;
  else
    state().bars.erase(window);
}

// A window takes its bar and its system menu with it. A program that wants to keep the bar must
// detach it with SetMenu first.
void windowDestroyed(HWND window) {
  HMENU bar = windowMenu(window);
  state().bars.erase(window);
  if (bar) destroyMenu(bar);
  HMENU system = systemMenuIfAny(window);
  state().systemMenus.erase(window);
  if (system) destroyMenu(system);
}

}  // namespace platform::menus

using platform::menus::findItem;
using platform::menus::findMenu;
using platform::menus::ItemRef;
using platform::menus::Menu;
using platform::menus::MenuItem;

// Each call builds a separate menu from the template, so changing one does not affect another.
HMENU LoadMenu(HINSTANCE instance, LPCSTR menuName) {
  (void)instance;
  const NAMEDMENU* found = platform::findMenuTemplate(menuName);
  if (!found || !found->items || found->itemCount <= 0) return 0;
  HMENU menu = platform::menus::createMenu(false);
  int next = 0;
  if (!platform::menus::parseLevel(found->items, found->itemCount, next, menu)) {
    platform::menus::destroyMenu(menu);
    return 0;
  }
  return menu;
}

HMENU CreateMenu() {
  return platform::menus::createMenu(false);
}
HMENU CreatePopupMenu() {
  return platform::menus::createMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
  if (!findMenu(menu)) return FALSE;
  platform::menus::destroyMenu(menu);
  return TRUE;
}

HMENU GetMenu(HWND window) {
  return platform::menus::windowMenu(window);
}

// Zero removes the bar. The earlier menu stays alive and is the caller's to destroy.
BOOL SetMenu(HWND window, HMENU menu) {
  if (!IsWindow(window) || (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) return FALSE;
  if (menu && !findMenu(menu)) return FALSE;
  platform::menus::attachMenu(window, menu);
  // Nothing moves or resizes; SWP_FRAMECHANGED has the frame worked out again, as the client area
  // changes when a bar appears or goes.
  SetWindowPos(window, 0, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// The menu is built on first request and then kept, with any changes the program makes to it.
// Reverting destroys it and returns 0; the next call builds a new one from the style the window
// has then.
HMENU GetSystemMenu(HWND window, BOOL revert) {
  auto& systemMenus = platform::menus::state().systemMenus;
  HMENU existing = platform::menus::systemMenuIfAny(window);
  if (revert) {
    if (existing) {
      systemMenus.erase(window);
      platform::menus::destroyMenu(existing);
    }
    return 0;
  }
  if (existing) return existing;
  if (!IsWindow(window)) return 0;
  HMENU menu = platform::menus::createMenu(true);
  findMenu(menu)->systemMenuOf = window;
  platform::menus::addSystemItems(menu, window);
  systemMenus[window] = menu;
  return menu;
}

HMENU GetSubMenu(HMENU menu, int position) {
  ItemRef ref = findItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // A negative position becomes a huge unsigned one and finds nothing. An item without a popup
  // gives 0.
  return (ref.menu && position >= 0) ? ref.item()->popup : 0;
}

int GetMenuItemCount(HMENU handle) {
  Menu* menu = findMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  if (position < 0) return platform::menus::kMissing;
  ItemRef ref = findItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // An item that opens a popup has no command id to report. A separator reports 0.
  if (!ref.menu || ref.item()->popup) return platform::menus::kMissing;
  return ref.item()->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return platform::menus::kMissing;
  const MenuItem& found = *ref.item();
  UINT result = found.flags & (platform::menus::kItemStateFlags & ~static_cast<UINT>(MF_POPUP));
  // As Windows: a popup reports its item count in the high byte beside MF_POPUP.
  if (found.popup)
    result = (result & 0xFF) | MF_POPUP | (static_cast<UINT>(GetMenuItemCount(found.popup)) << 8);
  return result;
}

// Copies the raw text, ampersands and tab included, cut to fit and always terminated. With size 5,
// "&Close\tAlt+F4" yields "&Clo" and 4. Without a buffer the full length, 13, is returned.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return 0;
  const std::string& text = ref.item()->text;
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  int length = static_cast<int>(text.size()) < size - 1 ? static_cast<int>(text.size()) : size - 1;
  std::memcpy(buffer, text.data(), static_cast<size_t>(length));
  buffer[length] = 0;
  return length;
}

// Does not redraw: after changing a visible bar the program calls DrawMenuBar.
BOOL AppendMenu(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* menu = findMenu(handle);
  if (!menu) return FALSE;
  MenuItem item;
  if (!platform::menus::fillItem(item, flags, id, text)) return FALSE;
  menu->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* menu = findMenu(handle);
  if (!menu) return FALSE;
  MenuItem item;
  // MF_BYPOSITION tells how to read position and is no property of the item, so it is taken out
  // first.
  if (!platform::menus::fillItem(item, flags & ~static_cast<UINT>(MF_BYPOSITION), id, text)) return FALSE;
  if (flags & MF_BYPOSITION) {
    // Position -1 or past the end appends, as Windows does.
    size_t at = position >= menu->items.size() ? menu->items.size() : position;
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  ItemRef ref = findItem(handle, position, MF_BYCOMMAND);
  if (!ref.menu) return FALSE;
  // By command, the new item goes before the one found, in the menu that holds it, which may be a
  // nested popup.
  ref.menu->items.insert(ref.menu->items.begin() + ref.position, std::move(item));
  return TRUE;
}

// Unlike DeleteMenu, this leaves the item's popup alive, so it can be put in another menu;
// otherwise the caller has to destroy it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return FALSE;
  ref.menu->items.erase(ref.menu->items.begin() + ref.position);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return FALSE;
  // Fetched before the erase, which destroys the item.
  HMENU popup = ref.item()->popup;
  ref.menu->items.erase(ref.menu->items.begin() + ref.position);
  if (popup) platform::menus::destroyMenu(popup);
  return TRUE;
}

// The new item is built apart, so a bad popup handle leaves the old one untouched. State is
// replaced as a whole: a check mark or graying not given again in flags is lost.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR text) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return FALSE;
  MenuItem replacement;
  if (!platform::menus::fillItem(replacement, flags & ~static_cast<UINT>(MF_BYPOSITION), id, text))
    return FALSE;
  HMENU oldPopup = ref.item()->popup;
  *ref.item() = std::move(replacement);
  // A popup passed in again, for instance to rename its item, is kept; a replaced one is
  // destroyed.
  if (oldPopup && oldPopup != ref.item()->popup) platform::menus::destroyMenu(oldPopup);
  return TRUE;
}

// Returns the earlier MF_CHECKED bit, or 0 if the item was unchecked.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return platform::menus::kMissing;
  MenuItem& found = *ref.item();
  DWORD previous = found.flags & MF_CHECKED;
  found.flags = (found.flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
  return previous;
}

// Both state bits are replaced, so flags with neither of them enable the item. Returns the earlier
// bits, 0 for an enabled item, or -1 if there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return -1;
  MenuItem& found = *ref.item();
  UINT previous = found.flags & (MF_GRAYED | MF_DISABLED);
  found.flags =
      (found.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  // An item of the bar itself changes what the bar shows at once.
  if (previous != (found.flags & (MF_GRAYED | MF_DISABLED)) && !ref.menu->popup)
    platform::menus::refreshBarOf(ref.menu->handle);
  return static_cast<BOOL>(previous);
}

BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT flags) {
  ItemRef ref = findItem(menu, item, flags);
  if (!ref.menu) return FALSE;
  MenuItem& found = *ref.item();
  if (flags & MF_HILITE)
    found.flags |= MF_HILITE;
  else
    found.flags &= ~static_cast<UINT>(MF_HILITE);
  // Inverting leaves the bar's size alone, so repainting is enough. An item inside a popup just
  // has its flag changed.
  if (window && GetMenu(window) == ref.menu->handle) platform::menus::repaintBar(window);
  return TRUE;
}

void DrawMenuBar(HWND window) {
  if (!IsWindow(window)) return;
  HMENU bar = GetMenu(window);
  RECT area = platform::menuBarRect(window);
  int shown = area.bottom - area.top;
  // The height depends on the width, since a narrow window can need more lines for the same items.
  int wanted = bar ? platform::menus::menuBarHeight(bar, area.right - area.left) : 0;
  if (!bar || shown != wanted) {
    // The bar grew or lost a line: the core lays the frame out again, which redraws it too.
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  platform::menus::repaintBar(window);
}
