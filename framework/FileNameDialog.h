// The modal dialog (template FILE_DLG) in which the user types a file name. Edits the caller's
// buffer in place; knows nothing of extensions or existing files (FileObject does that).
#pragma once

#include <cstdint>

#include "framework/Dialog.h"
#include "windows.h"

class FileNameDialog : public Dialog {
 public:
  // The buffer holds the proposed name on entry and the typed name after OK (1).
  int run(HWND owner, const char* caption, char* buffer, int16_t bufferSize);

  LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  const char* caption_ = nullptr;
  char* buffer_ = nullptr;
  int16_t bufferSize_ = 0;
};
