// Which window is active, which has the keyboard focus and which holds the mouse capture, and
// the message sequences that move them. Kept in one object so that a session spanning several
// programs can later make it session-wide, as Windows 3.x has it.
#pragma once

#include "windows.h"

namespace platform {

class FocusState {
 public:
  HWND active() const { return active_; }
  HWND focus() const { return focus_; }
  HWND capture() const { return capture_; }

  // Activates window (0: none), sending WM_NCACTIVATE, WM_ACTIVATE and WM_ACTIVATEAPP as
  // Windows does; state is WA_ACTIVE or WA_CLICKACTIVE. Returns the previously active window.
  HWND activate(HWND window, int state);
  // Moves the focus (WM_KILLFOCUS, then WM_SETFOCUS), activating window's top-level window
  // first when it is not active. Returns the previous focus window.
  HWND setFocus(HWND window);
  HWND setCapture(HWND window);
  void releaseCapture() { capture_ = 0; }

  // A window is going away: activation, focus and capture leave it and its children.
  void windowDestroying(HWND window);
  void reset() { *this = FocusState(); }

 private:
  HWND active_ = 0;
  HWND focus_ = 0;
  HWND capture_ = 0;
  bool activating_ = false;
};

}  // namespace platform
