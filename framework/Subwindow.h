// A modeless dialog made with CreateDialog from a template, with Subwindow::MSW_Subwin_Dispatch
// as dialog procedure; its messages go to the object's handleMessage, from WM_INITDIALOG on.
// A plain Subwindow handles nothing and leaves every message to the dialog manager.
#pragma once

#include "framework/WindowLink.h"
#include "windows.h"

class Subwindow : public WindowLink {
 public:
  Subwindow() : procInstance(nullptr) {}
  ~Subwindow();

  // Nonzero means handled; the plain Subwindow handles nothing.
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Creates the dialog; 0 when CreateDialog fails (nothing is shown to the user).
  HWND create(HWND parent, LPCSTR templateName);
  void destroy();

  static BOOL MSW_Subwin_Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  FARPROC procInstance;  // the instance of MSW_Subwin_Dispatch made for this dialog
};

// The Subwindow whose CreateDialog call is in progress; null otherwise.
extern Subwindow* creatingSubwindow;
