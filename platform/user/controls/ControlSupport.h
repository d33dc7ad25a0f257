// Small helpers that every standard control shares: per-window state kept beside the window
// (window extra bytes are 32-bit and cannot hold a pointer here), notifications to the parent in
// the Windows 3.x layout, and the keyboard's modifier state. Draws nothing.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "windows.h"

namespace platform::controls {

// The state object of each live window of one control class, created at WM_NCCREATE and
// dropped at WM_NCDESTROY.
template <class State>
class ControlTable {
 public:
  State* find(HWND window) {
    auto found = states_.find(window);
    return found == states_.end() ? nullptr : found->second.get();
  }
  State& create(HWND window) {
    auto& slot = states_[window];
    slot = std::make_unique<State>();
    return *slot;
  }
  void erase(HWND window) { states_.erase(window); }

 private:
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// WM_COMMAND to the parent: wParam = id, LOWORD(lParam) = control, HIWORD(lParam) = code.
inline LRESULT notifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessage(parent, WM_COMMAND, (WPARAM)(WORD)GetDlgCtrlID(control), MAKELPARAM(control, code));
}

inline bool shiftDown() {
  return GetKeyState(VK_SHIFT) < 0;
}
inline bool controlDown() {
  return GetKeyState(VK_CONTROL) < 0;
}

inline std::string windowText(HWND window) {
  int length = GetWindowTextLength(window);
  std::string text(length > 0 ? length + 1 : 1, '\0');
  int got = GetWindowText(window, text.data(), (int)text.size());
  text.resize(got > 0 ? got : 0);
  return text;
}

inline DWORD windowStyle(HWND window) {
  return (DWORD)GetWindowLong(window, GWL_STYLE);
}

// A push button that gains (button) or loses (0) the focus tells its parent, which, when it is a
// dialog, moves the default look with it. The dialog manager, which uses the controls and not
// the other way round, sets the listener.
using PushButtonFocusListener = void (*)(HWND parent, HWND button);
void setPushButtonFocusListener(PushButtonFocusListener listener);
void notifyPushButtonFocus(HWND parent, HWND button);

// The caret blinks only where somebody looks at it; off-screen displays draw it solid so that
// pictures of a window do not depend on the clock.
bool caretBlinks();

// A brush of a system colour, kept for the life of the process.
HBRUSH systemBrush(int colourIndex);

// The window procedures of the classes.
LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::controls
