/*
 * Shows a dialog over a buffer the caller owns: run keeps the pointers without copying,
 * WM_INITDIALOG fills the edit field from the buffer, and OK copies the field back into it.
 */
#include "framework/FileNameDialog.h"

namespace {
constexpr int nameEdit = 101;
}

int FileNameDialog::run(HWND owner, const char* caption, char* buffer, int16_t bufferSize) {
  caption_ = caption;
  buffer_ = buffer;
  bufferSize_ = bufferSize;
  return Dialog::run("FILE_DLG", owner);
}

LRESULT FileNameDialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowText(dialog, caption_);
      SetDlgItemText(dialog, nameEdit, buffer_);
      return 1;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // Only OK writes the buffer; after Cancel it still holds the proposed name.
        GetDlgItemText(dialog, nameEdit, buffer_, bufferSize_);
        EndDialog(dialog, IDOK);
        return 1;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}
