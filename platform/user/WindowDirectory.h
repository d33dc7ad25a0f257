// Other programs' top-level windows as the session announced them: class, caption, owner
// program, styles, place and limits. FindWindow, broadcasts and the questions about a foreign
// top-level window are answered from here without asking its program; anything the program
// must do itself goes to it through the session (SessionLink).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "windows.h"

namespace platform {

struct ForeignWindow {
  HWND handle = 0;
  uint32_t peer = 0;  // the program that owns it
  HWND owner = 0;
  DWORD style = 0;
  UINT flags = 0;  // WindowStateFlags
  RECT rect{};
  POINT minTrack{};
  std::string className;
  std::string caption;  // code page
};

class WindowDirectory {
 public:
  const ForeignWindow* find(HWND window) const;
  void update(const ForeignWindow& window);
  void remove(HWND window);
  void clear() {
    windows_.clear();
    order_.clear();
  }
  // Newest first, as a program that just started a window finds it first.
  std::vector<const ForeignWindow*> all() const;

 private:
  std::map<HWND, ForeignWindow> windows_;
  std::vector<HWND> order_;
};

}  // namespace platform
