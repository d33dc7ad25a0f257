/*
 * Registers the window class of dialogs, with DefDlgProc as its procedure, once the standard
 * control classes are registered, and has push buttons report their focus to the dialog manager.
 */
#include "platform/user/dialogs/DialogClass.h"

#include "platform/user/StandardClasses.h"
#include "platform/user/controls/ControlClasses.h"
#include "platform/user/controls/ControlSupport.h"
#include "platform/user/dialogs/DialogState.h"

namespace platform::dialogs {

const char* const dialogClassName = "#32770";

void registerDialogClass() {
  WNDCLASS windowClass{};
  // A class that is already there ends the call, which makes repeated registration harmless.
  if (GetClassInfo(0, dialogClassName, &windowClass)) return;
  windowClass = WNDCLASS{};
  windowClass.style = CS_DBLCLKS | CS_SAVEBITS;
  windowClass.lpfnWndProc = DefDlgProc;
  windowClass.hCursor = LoadCursor(0, IDC_ARROW);
  windowClass.lpszClassName = dialogClassName;
  RegisterClass(&windowClass);
  platform::controls::setPushButtonFocusListener(pushButtonFocused);
}

}  // namespace platform::dialogs

namespace platform {

void registerStandardClasses() {
  controls::registerControlClasses();
  dialogs::registerDialogClass();
}

}  // namespace platform
