// Base of everything the main window stacks from top to bottom: the tape, the bars and the
// entry line. Holds the component's window, its rectangle in the main window's client area,
// its settings key and the menu item whose check mark shows it. Does no drawing of its own.
#pragma once

#include <cstdint>

#include "windows.h"

class Component {
 public:
  Component(const char* settingsName, int16_t menuId);
  virtual ~Component() = default;

  // Creates the window (or windows) with the top edge at y.
  virtual HWND create(int16_t y) = 0;
  // Destroys the window; the handle becomes 0.
  virtual void destroy();
  // Stores y and moves the window to its rectangle without repainting.
  virtual void move(int16_t y);

  void readVisible();
  void writeVisible() const;
  void toggleVisible();

  HWND handle() const { return handle_; }
  int16_t x() const { return x_; }
  int16_t y() const { return y_; }
  int16_t width() const { return width_; }
  int16_t height() const { return height_; }
  const char* settingsName() const { return settingsName_; }
  int16_t menuId() const { return menuId_; }
  bool visible() const { return visible_ != 0; }
  void setVisible(bool visible) { visible_ = visible ? 1 : 0; }

 protected:
  // The main window's menu bar, where the component's check mark lives.
  void checkMenuItem(bool checked) const;

  HWND handle_ = 0;
  int16_t x_ = 0;
  int16_t y_ = 0;
  int16_t width_ = 0;
  int16_t height_ = 0;
  const char* settingsName_;
  int16_t menuId_;
  int16_t visible_ = 0;
};
