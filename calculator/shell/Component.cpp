/*
 * Gives each stacked component its window handling, its visibility key in sumora.ini and its menu
 * check mark. toggleVisible() changes only the flag and the mark; the window follows at the next
 * layout.
 */
#include "calculator/shell/Component.h"

#include "calculator/shell/ShellState.h"

Component::Component(const char* settingsName, int16_t menuId)
    : settingsName_(settingsName ? settingsName : ""), menuId_(menuId) {}

void Component::destroy() {
  if (handle_) DestroyWindow(handle_);
  handle_ = 0;
}

void Component::move(int16_t y) {
  y_ = y;
  if (handle_) MoveWindow(handle_, x_, y_, width_, height_, FALSE);
}

void Component::readVisible() {
  // A missing key reads as 1, so a component with no saved choice starts out visible.
  visible_ = static_cast<int16_t>(GetPrivateProfileInt("Sumora", settingsName_, 1, "sumora.ini"));
  if (visible_) checkMenuItem(true);
}

void Component::writeVisible() const {
  char value[16];
  wsprintf(value, "%d", visible_);
  WritePrivateProfileString("Sumora", settingsName_, value, "sumora.ini");
}

void Component::toggleVisible() {
  visible_ = visible_ ? 0 : 1;
  checkMenuItem(visible_ != 0);
}

void Component::checkMenuItem(bool checked) const {
  if (menuId_ && shell::menuBar)
    CheckMenuItem(shell::menuBar, static_cast<UINT>(menuId_), checked ? MF_CHECKED : MF_UNCHECKED);
}
