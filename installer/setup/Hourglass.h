// The hourglass cursor and the mouse captured to a window for as long as the object lives, so a
// long operation that reads no messages keeps the user's clicks away from the dialog.
#pragma once

#include "windows.h"

class Hourglass {
 public:
  explicit Hourglass(HWND window) : previous_(SetCursor(LoadCursor(0, IDC_WAIT))) { SetCapture(window); }
  ~Hourglass() {
    ReleaseCapture();
    SetCursor(previous_);
  }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  HCURSOR previous_;
};
