/*
 * Keeps the slot cache in step with the ordered map: a slot holds the address of a map entry,
 * which std::map leaves in place until that entry is erased.
 */
#include "platform/user/WindowTable.h"

namespace platform {

void WindowTable::insert(HWND handle, std::shared_ptr<Window> window) {
  std::shared_ptr<Window>& entry = entries_[handle];
  entry = std::move(window);
  slots_[slotOf(handle)] = Slot{handle, &entry};
}

void WindowTable::erase(HWND handle) {
  Slot& slot = slots_[slotOf(handle)];
  // Another handle with the same low bits may have taken this slot.
  if (slot.handle == handle) slot = Slot{};
  entries_.erase(handle);
}

void WindowTable::clear() {
  slots_.fill(Slot{});
  entries_.clear();
}

std::shared_ptr<Window>* WindowTable::find(HWND handle) {
  Slot& slot = slots_[slotOf(handle)];
  if (slot.handle == handle && slot.entry) return slot.entry;
  auto found = entries_.find(handle);
  if (found == entries_.end()) return nullptr;
  slot = Slot{handle, &found->second};
  return slot.entry;
}

}  // namespace platform
