// Supports: letters, digits, the keypad (both with and without Num Lock), function keys F1 to
// F12, arrows and the navigation block, Enter, Esc, Tab, Backspace, Space, the modifiers, Caps
// Lock, Num Lock, Scroll Lock, Pause and Print Screen. Punctuation keys have no virtual key
// here (their characters still arrive); the programs never ask for them.
#include "platform/display/x11/X11Keys.h"

#include <X11/keysym.h>

#include <iterator>

namespace platform::x11 {
namespace {

struct KeysymRow {
  unsigned long keysym;
  UINT virtualKey;
};

constexpr KeysymRow kKeysyms[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Pause, VK_PAUSE},
    {XK_Print, VK_SNAPSHOT},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Clear, VK_CLEAR},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_Left, VK_LEFT},
    {XK_Right, VK_RIGHT},
    {XK_Up, VK_UP},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},
    {XK_Select, VK_SELECT},
    {XK_Execute, VK_EXECUTE},
    // The keypad: with Num Lock the digits, without it the navigation keys they stand for.
    {XK_KP_0, VK_NUMPAD0},
    {XK_KP_1, VK_NUMPAD1},
    {XK_KP_2, VK_NUMPAD2},
    {XK_KP_3, VK_NUMPAD3},
    {XK_KP_4, VK_NUMPAD4},
    {XK_KP_5, VK_NUMPAD5},
    {XK_KP_6, VK_NUMPAD6},
    {XK_KP_7, VK_NUMPAD7},
    {XK_KP_8, VK_NUMPAD8},
    {XK_KP_9, VK_NUMPAD9},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Enter, VK_RETURN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Space, VK_SPACE},
    {XK_KP_Tab, VK_TAB},
};

}  // namespace

UINT virtualKeyForKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return 'A' + static_cast<UINT>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z) return 'A' + static_cast<UINT>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9) return '0' + static_cast<UINT>(keysym - XK_0);
  if (keysym >= XK_F1 && keysym <= XK_F12) return VK_F1 + static_cast<UINT>(keysym - XK_F1);
  for (const KeysymRow& row : kKeysyms) {
    if (row.keysym == keysym) return row.virtualKey;
  }
  return 0;
}

bool keyHasNoCharacter(UINT virtualKey) {
  switch (virtualKey) {
    case VK_DELETE:
    case VK_INSERT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_CLEAR:
      return true;
    default:
      return virtualKey >= VK_F1 && virtualKey <= VK_F12;
  }
}

}  // namespace platform::x11
