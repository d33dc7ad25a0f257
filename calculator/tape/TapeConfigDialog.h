// The tape configuration dialog (HIST_CONFIG_DLG): whether the list is shown, how many lines it
// shows and the exit style. Edits the tape's three values in place, and only on OK.
#pragma once

#include <cstdint>

#include "framework/Dialog.h"
#include "windows.h"

class TapeConfigDialog : public Dialog {
 public:
  TapeConfigDialog(int16_t* visibleValue, int16_t* linesValue, int16_t* exitStyleValue)
      : exitStyleValue_(exitStyleValue), linesValue_(linesValue), visibleValue_(visibleValue) {}

  LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Takes the dialog's values over; 0 (with a message) when the line count is out of range.
  int16_t accept();

 private:
  int16_t* exitStyleValue_;
  int16_t* linesValue_;
  int16_t* visibleValue_;
};
