// What the dialog manager keeps for each live dialog window: its dialog procedure, its default
// button, the control that had the focus when it was last deactivated and, for a modal dialog,
// the run that waits for EndDialog. Internal to the dialog manager.
#pragma once

#include <vector>

#include "platform/user/controls/ControlSupport.h"
#include "windows.h"

namespace platform::dialogs {

struct ModalRun {
  bool ended = false;
  bool destroyed = false;
  int result = 0;
};

struct DialogState {
  DLGPROC procedure = nullptr;
  int defaultId = 0;  // DM_SETDEFID, or the template's first BS_DEFPUSHBUTTON; 0: none
  // The push button the dialog last gave the default look (0: none), once it has set the look
  // of all of them; a move of the look then restyles only this one and the next.
  HWND defaultLook = 0;
  bool defaultLookKnown = false;
  HWND lastFocus = 0;  // restored when the dialog is activated again
  bool ended = false;  // EndDialog was called
  int result = 0;
  ModalRun* run = nullptr;  // set while DialogBox waits for this dialog
  std::vector<HWND> order;  // the controls in template order: the tab and group order
};

platform::controls::ControlTable<DialogState>& dialogStates();

// The dialog's controls in tab order: the template's order, then any control added later in
// z-order. Frames and group boxes draw no inside, so they lie below the other controls in
// z-order (where they neither cover nor catch the clicks of what they enclose); the tab and
// group order stays the template's.
std::vector<HWND> dialogControls(HWND dialog);
// Moves the focus to a control of a dialog as the keyboard does: an edit gets its text selected,
// a push button shows itself as the default while it has the focus.
void setDialogFocus(HWND dialog, HWND control, bool selectText);
// A push button of the dialog got the focus (button) or lost it (0): the focused push button
// shows as the default, otherwise the default button does.
void pushButtonFocused(HWND dialog, HWND button);
bool isDialog(HWND window);

}  // namespace platform::dialogs
