// The one-line JSON description of what every top-level window shows, written by the script
// display's `dump` and by every display for SUMORA_DUMP (the displays reach it through
// DisplayServices::windowDump). Reads windows only through the Windows calls (and draws
// owner-drawn list items off-screen); changes nothing but the records of message boxes and
// beeps, which it keeps and takes.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace platform {

// One line of JSON ending in a line feed; strings in UTF-8:
//   {"windows":[{"class","caption","x","y","width","height" (the frame on the screen),
//                "visible","enabled","active",
//                "menu":[{"text" (as given: '&' and the tab before the shortcut kept),"id",
//                         "checked","grayed","items":[...] for a popup} | {"separator":true}],
//                "popup":[items],"hot" (a menu popup on screen and its highlighted item),
//                "children":[{"class","id","text","style","visible","enabled",
//                             "x","y","width","height" (the child's rectangle in the client
//                                                       coordinates of its top-level window),
//                             "checked" (buttons: 0, 1 or 2),
//                             "top","items":[{"index","text" (unless owner-drawn without
//                                             strings),"selected","visible" (scrolled into view),
//                                             "runs":[{"text","x","align","colour"}] (owner-drawn:
//                                             what WM_DRAWITEM drew, colour as #rrggbb)}]
//                                (list boxes),
//                             "children":[...]}]}],   (in z-order, front first)
//    "clipboard":[{"format","name","text" (text formats)}],
//    "messageBoxes":[{"text","caption","style","answer"}],   (since the last dump)
//    "beeps":N}   (MessageBeep calls since the last dump)
std::string dumpWindows();
// The "windows" array of this program alone, each window with "program" (its name) when
// program is not empty: what a program answers when another one's dump lists the session.
std::string dumpWindowList(const std::string& program);

// Offers dumpWindows to the displays; the core does this when the window system starts.
void installWindowDump();

// What the message box module reports for the dump: the boxes shown or answered and the beeps
// rung since the dump last took them, oldest first.
struct ShownBox {
  std::string text;     // code page, as the program gave it
  std::string caption;  // "Error" for a null caption
  UINT style = 0;
  int answer = 0;
};
void recordShownBox(ShownBox box);
std::vector<ShownBox> takeShownBoxes();
void recordBeep();
// MessageBeep calls since the last call (a box's own sound is not counted: the box is listed).
int takeBeepCount();

}  // namespace platform
