// Accelerator tables: LoadAccelerators and TranslateAccelerator.
// Supported: virtual-key entries with FSHIFT, FCONTROL and FALT matched exactly; character
// entries matched against WM_CHAR, or WM_SYSCHAR when they carry FALT; commands of the system
// menu sent as WM_SYSCOMMAND; a grayed menu item of the command is not sent; the
// inversion of the bar item while the command runs, unless the entry has FNOINVERT.
#include <unordered_map>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/kernel/Resources.h"
#include "platform/user/menus/Menu.h"

namespace {

std::unordered_map<HACCEL, std::vector<ACCEL>>& tables() {
  static std::unordered_map<HACCEL, std::vector<ACCEL>> all;
  return all;
}

bool down(int virtualKey) {
  return GetKeyState(virtualKey) < 0;
}

const ACCEL* match(const std::vector<ACCEL>& entries, const MSG& msg) {
  bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  if (!keyDown && !character) return nullptr;
  BYTE modifiers = 0;
  if (keyDown) {
    if (down(VK_SHIFT)) modifiers |= FSHIFT;
    if (down(VK_CONTROL)) modifiers |= FCONTROL;
    if (msg.message == WM_SYSKEYDOWN || down(VK_MENU)) modifiers |= FALT;
  }
  for (const ACCEL& entry : entries) {
    if (entry.fVirt & FVIRTKEY) {
      if (keyDown && entry.key == msg.wParam && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == modifiers)
        return &entry;
    } else if (character && entry.key == (msg.wParam & 0xFF)) {
      // A typed character: the case carries Shift and the control code carries Ctrl; Alt
      // turns the character into WM_SYSCHAR.
      bool wantsAlt = (entry.fVirt & FALT) != 0;
      if (wantsAlt == (msg.message == WM_SYSCHAR)) return &entry;
    }
  }
  return nullptr;
}

// The position in the bar of the item whose popup (at any depth) holds command, -1 if none.
int topLevelHolding(HMENU bar, UINT command) {
  const platform::menus::Menu* menu = platform::menus::findMenu(bar);
  for (size_t i = 0; menu && i < menu->items.size(); ++i) {
    const platform::menus::MenuItem& item = menu->items[i];
    if (item.popup ? platform::menus::findItem(item.popup, command, MF_BYCOMMAND).menu != nullptr
                   : (!item.separator() && item.id == command))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR tableName) {
  (void)instance;
  const NAMEDACCELERATORS* found = platform::findAccelerators(tableName);
  if (!found || !found->entries || found->entryCount <= 0) return 0;
  HACCEL handle = platform::newHandle();
  tables()[handle].assign(found->entries, found->entries + found->entryCount);
  return handle;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  if (!msg || !IsWindow(window)) return 0;
  auto found = tables().find(table);
  if (found == tables().end()) return 0;
  const ACCEL* entry = match(found->second, *msg);
  if (!entry) return 0;
  UINT command = entry->cmd;
  if (msg->message == WM_SYSKEYDOWN) {
    // The key pressed with Alt was taken here, so the window manager never saw it: tell it
    // that Alt was not pressed alone, or releasing Alt would open the menu bar.
    DefWindowProc(msg->hwnd, WM_KEYDOWN, msg->wParam, msg->lParam);
  }
  HMENU system = (GetWindowLong(window, GWL_STYLE) & WS_SYSMENU) ? GetSystemMenu(window, FALSE) : 0;
  if (system && platform::menus::findItem(system, command, MF_BYCOMMAND).menu) {
    if (!(GetMenuState(system, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
      SendMessage(window, WM_SYSCOMMAND, command, 0);
    return 1;
  }
  HMENU bar = GetMenu(window);
  int barItem = -1;
  if (bar && platform::menus::findItem(bar, command, MF_BYCOMMAND).menu) {
    // The program brings its menu up to date first, as it would before showing it.
    SendMessage(window, WM_INITMENU, bar, 0);
    UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
    if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    if (!(entry->fVirt & FNOINVERT)) barItem = topLevelHolding(bar, command);
  }
  // The bar item that holds the command is shown inverted while the command runs.
  if (barItem >= 0) HiliteMenuItem(window, bar, static_cast<UINT>(barItem), MF_BYPOSITION | MF_HILITE);
  SendMessage(window, WM_COMMAND, command, MAKELPARAM(0, 1));
  if (barItem >= 0 && IsWindow(window) && GetMenu(window) == bar)
    HiliteMenuItem(window, bar, static_cast<UINT>(barItem), MF_BYPOSITION);
  return 1;
}
