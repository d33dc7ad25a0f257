// The dialog manager's own window class, registered beside the standard controls, and the
// conversion of dialog units to pixels that every template goes through. Internal to the platform.
#pragma once

#include "windows.h"

namespace platform::dialogs {

void registerDialogClass();
// Name of the window class of every dialog.
extern const char* const dialogClassName;
// Dialog units of a template to pixels with the system font's base units.
RECT dialogRectToPixels(int x, int y, int cx, int cy);

}  // namespace platform::dialogs
