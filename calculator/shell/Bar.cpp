/*
 * Creates and destroys a bar's dialog and turns its button clicks into key codes for the main
 * window. A click runs from handleMessage through handleBarMessage to sendKey. Both base classes
 * hold the window handle, so create and destroy must keep the two in step.
 */
#include "calculator/shell/Bar.h"

#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "framework/StartValues.h"

Bar::Bar(const char* settingsName, int16_t menuId, const char* templateName, int16_t heightUnits)
    : Component(settingsName, menuId), templateName_(templateName), heightUnits_(heightUnits) {}

HWND Bar::create(int16_t y) {
  HWND dialog = Subwindow::create(shell::mainWindow, templateName_);
  Component::handle_ = dialog;
  // The rectangle is kept even when the dialog could not be made: the layout reserves the
  // bar's room and tries again at the next layout.
  x_ = static_cast<int16_t>(dialogX(4));
  width_ = static_cast<int16_t>(dialogX(108));
  height_ = static_cast<int16_t>(dialogY(heightUnits_));
  move(y);
  if (dialog) {
    ShowWindow(dialog, SW_SHOW);
    afterCreate();
  }
  return dialog;
}

void Bar::destroy() {
  Subwindow::destroy();
  Component::handle_ = 0;
}

LRESULT Bar::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return handleBarMessage(message, wParam, lParam);
}

LRESULT Bar::handleBarMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) return sendKey(wParam);
  return 0;
}

LRESULT Bar::sendKey(WPARAM controlId) {
  // KEY_COMMAND fills wParam, so the code travels in lParam's low word: button "7" sends 55.
  LRESULT result = SendMessage(shell::mainWindow, WM_COMMAND, KEY_COMMAND, MAKELPARAM(LOWORD(controlId), 0));
  SetFocus(shell::mainWindow);
  return result;
}

int16_t Bar::flashButton(int16_t code) {
  // Without a dialog there is nothing to flash, and 0 tells the caller so.
  HWND button = dialog() ? GetDlgItem(dialog(), code) : 0;
  if (!button) return 0;
  SendMessage(button, BM_SETSTATE, TRUE, 0);
  SetFocus(button);
  SendMessage(button, BM_SETSTATE, FALSE, 0);
  SetFocus(shell::mainWindow);
  return 1;
}
