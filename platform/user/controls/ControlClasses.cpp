/*
 * Makes the control classes known to the window system and holds what the controls share beyond
 * single windows: the push button focus listener and the cached brushes. Focus news goes from a
 * control through notifyPushButtonFocus to the one listener set last, or nowhere when none is set.
 */
#include "platform/user/controls/ControlClasses.h"

#include <map>

#include "platform/display/Display.h"
#include "platform/user/controls/ControlSupport.h"

namespace platform::controls {

namespace {

void registerOne(LPCSTR name, WNDPROC procedure, UINT style, LPCSTR cursor) {
  WNDCLASS windowClass{};
  if (GetClassInfo(0, name, &windowClass)) return;
  windowClass = WNDCLASS{};
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = 0;
  windowClass.hCursor = LoadCursor(0, cursor);
  windowClass.lpszClassName = name;
  RegisterClass(&windowClass);
}

}  // namespace

// Each class is registered only when the window system does not know it yet, so that a window
// system started afresh (tests do) gets them again.
void registerControlClasses() {
  // CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK, which the button treats as
  // another press.
  registerOne("Button", buttonProc, CS_DBLCLKS, IDC_ARROW);
  registerOne("Static", staticProc, 0, IDC_ARROW);
  registerOne("Edit", editProc, CS_DBLCLKS, IDC_IBEAM);
  registerOne("ListBox", listBoxProc, CS_DBLCLKS, IDC_ARROW);
}

namespace {
PushButtonFocusListener pushButtonFocusListener = nullptr;
}  // namespace

void setPushButtonFocusListener(PushButtonFocusListener listener) {
  pushButtonFocusListener = listener;
}

void notifyPushButtonFocus(HWND parent, HWND button) {
  if (pushButtonFocusListener) pushButtonFocusListener(parent, button);
}

bool caretBlinks() {
  return platform::hasDisplay() && platform::currentDisplay().caretBlinks();
}

HBRUSH systemBrush(int colourIndex) {
  static std::map<int, std::pair<COLORREF, HBRUSH>> brushes;
  COLORREF colour = GetSysColor(colourIndex);
  auto& entry = brushes[colourIndex];
  // A changed system colour replaces the brush and deletes the old one, so callers fetch the brush
  // for each use and neither keep nor delete it.
  if (!entry.second || entry.first != colour) {
    if (entry.second) DeleteObject(entry.second);
    entry = {colour, CreateSolidBrush(colour)};
  }
  return entry.second;
}

}  // namespace platform::controls
