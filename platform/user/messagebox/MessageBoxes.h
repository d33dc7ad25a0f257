// What the message box module tells the displays: the boxes shown since they last asked, the
// beeps programs rang, and the box on screen, which the script display answers. Not the
// drawing of a box (MessageBoxDialog) and not the display's own recording.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace platform::messagebox {

struct ShownBox {
  std::string text;     // code page, as the program gave it
  std::string caption;  // "Error" for a null caption
  UINT style = 0;
  int answer = 0;
};

// The boxes shown or answered since the last call, oldest first; the list starts again empty.
std::vector<ShownBox> takeShownBoxes();
// MessageBeep calls since the last call (a box's own sound is not counted: the box is listed).
int takeBeepCount();

// The button a box of this style has as its default (MB_DEFBUTTON1..3 of its buttons).
int defaultButton(UINT style);

// The box on screen, 0 when none; its style.
HWND openMessageBox();
UINT openMessageBoxStyle();
// Ends the open box with answer as if its button had been pressed. False when none is open.
bool endOpenMessageBox(int answer);

}  // namespace platform::messagebox
