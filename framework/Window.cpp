#include "framework/Window.h"

#include "framework/StartValues.h"

// By now the derived part of the object is gone, so the window's last messages (WM_DESTROY,
// WM_NCDESTROY) must not reach handleMessage: the object lets go of its handle first, and
// MSW_Win_Dispatch hands them to DefWindowProc.
Window::~Window() {
  if (!handle) return;
  HWND window = handle;
  handle = 0;
  DestroyWindow(window);
}

HWND Window::create(LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                    HMENU menu) {
  LPCSTR name = className();
  if (!name)
    handle = 0;
  else
    handle =
        CreateWindow(name, windowName, style, x, y, width, height, parent, menu, instanceHandle, nullptr);
  if (!handle) MessageBox(parent, "Could not create window", nullptr, MB_ICONEXCLAMATION);
  return handle;
}

void Window::destroy() {
  if (!handle) return;
  DestroyWindow(handle);
  handle = 0;
}

void Window::show(int showCommand) {
  ShowWindow(handle, showCommand);
  UpdateWindow(handle);
}

LRESULT Window::MSW_Win_Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowLink* link = WindowLink::find(window);
  if (!link) return DefWindowProc(window, message, wParam, lParam);
  LRESULT result = link->handleMessage(message, wParam, lParam);
  // The window is gone: its object must not keep the stale handle (a later destroy would act
  // on whatever window gets that number next). The object may have gone in its own handler.
  if (message == WM_NCDESTROY) {
    if (WindowLink* still = WindowLink::find(window)) still->handle = 0;
  }
  return result;
}
