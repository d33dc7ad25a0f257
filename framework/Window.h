// An overlapped or child window made with CreateWindow from a class whose window procedure is
// Window::MSW_Win_Dispatch; its messages go to the object's handleMessage. Messages that arrive
// before create has stored the handle (WM_CREATE among them) go to DefWindowProc.
#pragma once

#include "framework/WindowLink.h"
#include "windows.h"

class Window : public WindowLink {
 public:
  ~Window();

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override = 0;
  // The window class's name, registering the class first when needed; null when there is none.
  virtual LPCSTR className() = 0;

  // Creates the window; on failure shows "Could not create window" and returns 0.
  HWND create(LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu);
  void destroy();
  void show(int showCommand);

  // The window procedure of every class a Window subclass registers.
  static LRESULT MSW_Win_Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
