// A modal dialog run with DialogBox, with Dialog::MSW_Dlg_Dispatch as dialog procedure. Every
// message that procedure receives goes to the innermost running dialog (activeDialog). The
// plain Dialog stores its window on WM_INITDIALOG and ends on OK (1) and Cancel (2).
#pragma once

#include "windows.h"

class Dialog {
 public:
  Dialog() : procInstance(nullptr), previousDialog(nullptr), parent(0), handle(0) {}
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Nonzero means handled. Given the window, which the object does not know before
  // WM_INITDIALOG.
  virtual LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // Runs the dialog; returns the value given to EndDialog, or -1 when DialogBox fails.
  int run(LPCSTR templateName, HWND parentWindow);

  static BOOL MSW_Dlg_Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  FARPROC procInstance;    // the instance of MSW_Dlg_Dispatch made for this run
  Dialog* previousDialog;  // activeDialog when this run started
  HWND parent;             // owner given to run
  HWND handle;             // the dialog's window, from WM_INITDIALOG on
};

// The innermost running modal dialog; null when none runs.
extern Dialog* activeDialog;
