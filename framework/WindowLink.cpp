/*
 * Links objects at the head when made and unlinks them when destroyed, mending both neighbours and
 * windowList; find(0) gives the newest object without a window.
 */
#include "framework/WindowLink.h"

WindowLink* windowList = nullptr;

WindowLink::WindowLink() : next(windowList), previous(nullptr), handle(0) {
  if (windowList) windowList->previous = this;
  windowList = this;
}

WindowLink::~WindowLink() {
  if (windowList == this)
    windowList = next;
  else if (previous)
    previous->next = next;
  if (next) next->previous = previous;
}

WindowLink* WindowLink::find(HWND handle) {
  for (WindowLink* link = windowList; link; link = link->next)
    if (link->handle == handle) return link;
  return nullptr;
}
