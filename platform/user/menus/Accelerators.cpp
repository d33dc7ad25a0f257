// Accelerator tables: LoadAccelerators and TranslateAccelerator.
// Supported: virtual-key entries with FSHIFT, FCONTROL and FALT matched exactly; character
// entries matched against WM_CHAR, or WM_SYSCHAR when they carry FALT; commands of the system
// menu sent as WM_SYSCOMMAND; a grayed menu item of the command is not sent. Not supported: the
// brief inversion of the bar item (every entry behaves as if it had FNOINVERT).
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

bool down(int virtualKey) { return GetKeyState(virtualKey) < 0; }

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
  if (HMENU bar = GetMenu(window)) {
    if (platform::menus::findItem(bar, command, MF_BYCOMMAND).menu) {
      // The program brings its menu up to date first, as it would before showing it.
      SendMessage(window, WM_INITMENU, bar, 0);
      UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
      if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
  }
  SendMessage(window, WM_COMMAND, command, MAKELPARAM(0, 1));
  return 1;
}
