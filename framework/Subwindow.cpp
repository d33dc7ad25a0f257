#include "framework/Subwindow.h"

#include "framework/StartValues.h"

Subwindow* creatingSubwindow = nullptr;

// As for Window: the derived part is gone, so the dialog's last messages go to the dialog
// manager's defaults instead of handleMessage.
Subwindow::~Subwindow() {
  if (!handle) return;
  HWND window = handle;
  handle = 0;
  DestroyWindow(window);
  FreeProcInstance(procInstance);
}

LRESULT Subwindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return 0;
}

HWND Subwindow::create(HWND parent, LPCSTR templateName) {
  procInstance = MakeProcInstance(reinterpret_cast<FARPROC>(&Subwindow::MSW_Subwin_Dispatch), instanceHandle);
  creatingSubwindow = this;
  handle = CreateDialog(instanceHandle, templateName, parent, reinterpret_cast<DLGPROC>(procInstance));
  creatingSubwindow = nullptr;
  return handle;
}

void Subwindow::destroy() {
  if (!handle) return;
  DestroyWindow(handle);
  FreeProcInstance(procInstance);
  handle = 0;
}

BOOL Subwindow::MSW_Subwin_Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowLink* target = WindowLink::find(window);
  if (!target) {
    if (!creatingSubwindow) return FALSE;
    creatingSubwindow->handle = window;
    target = creatingSubwindow;
  }
  BOOL handled = target->handleMessage(message, wParam, lParam) != 0 ? TRUE : FALSE;
  // As for Window: a dialog that went away by other means leaves no stale handle behind.
  if (message == WM_NCDESTROY) {
    if (WindowLink* still = WindowLink::find(window)) still->handle = 0;
  }
  return handled;
}
