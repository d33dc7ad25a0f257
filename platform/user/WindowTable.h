// Every window of the process by its handle. The handles of one process come from one counter
// (or from the session's blocks, each a run of consecutive numbers), so their low bits tell them
// apart: a slot per low-bit pattern answers almost every lookup without a search of the tree,
// which keeps the handle order the rest of the core walks in.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "windows.h"

namespace platform {

struct Window;

class WindowTable {
 public:
  using Entries = std::map<HWND, std::shared_ptr<Window>>;

  void insert(HWND handle, std::shared_ptr<Window> window);
  void erase(HWND handle);
  void clear();
  // The entry for handle, or null; it stays put until handle is erased.
  std::shared_ptr<Window>* find(HWND handle);

  Entries::iterator begin() { return entries_.begin(); }
  Entries::iterator end() { return entries_.end(); }

 private:
  struct Slot {
    HWND handle = 0;
    std::shared_ptr<Window>* entry = nullptr;
  };
  static constexpr size_t SLOTS = 1024;
  static size_t slotOf(HWND handle) { return static_cast<size_t>(handle) & (SLOTS - 1); }

  Entries entries_;
  std::array<Slot, SLOTS> slots_{};
};

}  // namespace platform
