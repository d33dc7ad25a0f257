// How a message's parameters cross to another program: only integers cross, so a message whose
// lParam points is carried only where the text it points to can travel instead, and refused
// where it cannot.
#pragma once

#include "windows.h"

namespace platform {

enum class Carriage {
  Integers,  // wParam and lParam are numbers (WM_COMMAND, WM_CHAR, the DDE messages, ...)
  TextIn,    // lParam is a text the receiver reads (WM_SETTEXT)
  TextOut,   // lParam is a buffer of wParam bytes the receiver fills (WM_GETTEXT)
  ListText,  // lParam is a buffer for an item's text (LB_GETTEXT)
  Refused,   // lParam or wParam points to something else: not carried
};

Carriage carriageOf(UINT message);

}  // namespace platform
