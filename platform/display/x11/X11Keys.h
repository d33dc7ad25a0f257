// How the X keyboard's symbols become the virtual keys of the programs. Pure tables with no
// connection to a server, so the mapping can be tested on its own; the lookup through the
// keyboard layout and the input method stays in X11Display.cpp.
#pragma once

#include "windows.h"

namespace platform::x11 {

// The virtual key of one X keysym, or 0 when the keysym names no key the programs know.
// Letters of either case give 'A'..'Z', digits '0'..'9', keypad keys VK_NUMPAD0.. and the
// operators, modifiers both their left and right forms.
UINT virtualKeyForKeysym(unsigned long keysym);

// True for the keys whose text Xlib reports but Windows never turns into a character
// (Delete gives 0x7F from Xlib).
bool keyHasNoCharacter(UINT virtualKey);

}  // namespace platform::x11
