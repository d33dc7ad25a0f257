// The message box on screen, which the script display answers (through DisplayServices), and
// the default button of a style. The boxes shown and the beeps rung are recorded for the window
// dump in the core (WindowDump.h). Not the drawing of a box.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace platform::messagebox {

// The button a box of this style has as its default (MB_DEFBUTTON1..3 of its buttons).
int defaultButton(UINT style);

// The box on screen, 0 when none; its style.
HWND openMessageBox();
UINT openMessageBoxStyle();
// Ends the open box with answer as if its button had been pressed. False when none is open.
bool endOpenMessageBox(int answer);
// Hands the open box and its ending to the displays (DisplayServices); MessageBox does it.
void offerOpenBoxToDisplays();

}  // namespace platform::messagebox
