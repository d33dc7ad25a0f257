// The common base of Window and Subwindow: ties a window handle to its object through one
// process-wide list of live objects, newest first. It neither creates nor destroys windows.
#pragma once

#include "windows.h"

class WindowLink {
 public:
  WindowLink();
  // Unlinks the object; the window is left alone. Not virtual: the framework never deletes
  // objects, and their owners destroy them as what they are.
  ~WindowLink();
  WindowLink(const WindowLink&) = delete;
  WindowLink& operator=(const WindowLink&) = delete;

  virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The first object of the list whose handle is the given one; null when none is.
  static WindowLink* find(HWND handle);

  WindowLink* next;      // older object, null at the end
  WindowLink* previous;  // newer object, null for the head
  HWND handle;           // the object's window; 0 while it has none
};

// Head of the list of live objects (newest first); null when there is none.
extern WindowLink* windowList;
