/*
 * Runs modal dialogs through one static procedure that finds its object in activeDialog. run puts
 * the object there, DialogBox delivers messages until EndDialog ends the dialog, and run then puts
 * the previous object back, so dialogs can nest.
 */
#include "framework/Dialog.h"

#include "framework/StartValues.h"

Dialog* activeDialog = nullptr;

LRESULT Dialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    handle = dialog;
    return 1;
  }
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dialog, (int)wParam);
    return 1;
  }
  return 0;
}

int Dialog::run(LPCSTR templateName, HWND parentWindow) {
  previousDialog = activeDialog;
  // Set before DialogBox, because messages such as WM_INITDIALOG arrive while that call is still
  // running.
  activeDialog = this;
  parent = parentWindow;
  procInstance = MakeProcInstance(reinterpret_cast<FARPROC>(&Dialog::MSW_Dlg_Dispatch), instanceHandle);
  int result = DialogBox(instanceHandle, templateName, parent, reinterpret_cast<DLGPROC>(procInstance));
  FreeProcInstance(procInstance);
  activeDialog = previousDialog;
  return result;
}

BOOL Dialog::MSW_Dlg_Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!activeDialog) {
    MessageBox(0, "Dialog::MSW_Dlg_Dispatch -- No dialogs active", nullptr, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return activeDialog->handleMessage(window, message, wParam, lParam) != 0 ? TRUE : FALSE;
}
