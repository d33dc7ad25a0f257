/*
 * Keeps the announced windows in a map by handle and their order in a list of handles; both change
 * together, and returned pointers lead into the map until the entry is removed.
 */
#include "platform/user/WindowDirectory.h"

#include <algorithm>

namespace platform {

const ForeignWindow* WindowDirectory::find(HWND window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

void WindowDirectory::update(const ForeignWindow& window) {
  // An update of a known handle keeps its place; only a new one goes in front.
  if (!windows_.count(window.handle)) order_.insert(order_.begin(), window.handle);
  windows_[window.handle] = window;
}

void WindowDirectory::remove(HWND window) {
  windows_.erase(window);
  std::erase(order_, window);
}

std::vector<const ForeignWindow*> WindowDirectory::all() const {
  std::vector<const ForeignWindow*> result;
  for (HWND handle : order_)
    if (const ForeignWindow* window = find(handle)) result.push_back(window);
  return result;
}

}  // namespace platform
