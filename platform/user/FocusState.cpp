#include "platform/user/FocusState.h"

#include "platform/user/MenuBar.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowObject.h"

namespace platform {

HWND FocusState::activate(HWND window, int state) {
  HWND previous = active_;
  if (window == active_ || activating_) return previous;
  std::shared_ptr<Window> target = holdWindow(window);
  if (window && (!target || target->isChild())) return previous;
  activating_ = true;
  if (previous && platform::menus::menuLoopActive()) platform::menus::cancelMenuLoop();
  if (Window* old = findWindow(previous)) {
    WPARAM minimized = old->minimized ? 1 : 0;
    sendTo(previous, WM_NCACTIVATE, FALSE, 0);
    sendTo(previous, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(window, minimized));
    if (!window) sendTo(previous, WM_ACTIVATEAPP, FALSE, 0);
  }
  // The window may have gone while the old one was told.
  active_ = (target && target->alive) ? window : 0;
  if (target && target->alive) {
    auto& order = windowSystem().topLevels;
    std::erase(order, window);
    // Activation brings the window to the front of its band (topmost windows stay above).
    size_t at = 0;
    if (!target->topmost)
      while (at < order.size() && findWindow(order[at]) && findWindow(order[at])->topmost) ++at;
    order.insert(order.begin() + static_cast<long>(at), window);
    if (!previous) sendTo(window, WM_ACTIVATEAPP, TRUE, 0);
    if (findWindow(window)) {
      bool minimized = findWindow(window)->minimized;
      sendTo(window, WM_NCACTIVATE, TRUE, 0);
      if (findWindow(window))
        sendTo(window, WM_ACTIVATE, static_cast<WPARAM>(state), MAKELPARAM(previous, minimized ? 1 : 0));
    }
  }
  activating_ = false;
  if (!active_ && focus_) setFocus(0);
  if (hasDisplay()) currentDisplay().activate(active_);
  sessionlink::focusChanged(active_, focus_);
  return previous;
}

HWND FocusState::setFocus(HWND window) {
  if (window) {
    Window* target = findWindow(window);
    if (!target || !target->alive || target->destroying) return 0;
    Window* top = topLevelWindow(*target);
    if (top && top->handle != active_ && top->kind != TopLevelKind::Popup) activate(top->handle, WA_ACTIVE);
    if (!findWindow(window)) return 0;
  }
  // Taken after the activation, which may have given the focus to a window of its own (a
  // dialog's first control): that window is the one that loses it now.
  HWND previous = focus_;
  if (window == focus_) return previous;
  focus_ = window;
  if (previous && findWindow(previous)) sendTo(previous, WM_KILLFOCUS, window, 0);
  // The focus may have moved again inside WM_KILLFOCUS; the last word counts.
  if (focus_ == window && window && findWindow(window)) sendTo(window, WM_SETFOCUS, previous, 0);
  sessionlink::focusChanged(active_, focus_);
  return previous;
}

HWND FocusState::setCapture(HWND window) {
  HWND previous = capture_;
  capture_ = findWindow(window) ? window : 0;
  return previous;
}

void FocusState::windowDestroying(HWND window) {
  if (capture_ && (capture_ == window || isDescendant(window, capture_))) capture_ = 0;
  if (active_ == window) {
    Window* w = findWindow(window);
    HWND owner = w ? w->owner : 0;
    HWND next = 0;
    Window* ownerWindow = findWindow(owner);
    if (ownerWindow && !ownerWindow->destroying && reallyVisible(*ownerWindow) &&
        ownerWindow->enabledFlag()) {
      next = owner;
    } else {
      for (HWND candidate : windowSystem().topLevels) {
        Window* c = findWindow(candidate);
        if (candidate == window || !c || c->destroying || !reallyVisible(*c) ||
            c->kind == TopLevelKind::Popup || !c->enabledFlag())
          continue;
        next = candidate;
        break;
      }
    }
    activate(next, WA_ACTIVE);
    if (active_ == window) active_ = 0;
  }
  if (focus_ && (focus_ == window || isDescendant(window, focus_))) {
    // The keyboard stays with the nearest window that remains, so typing keeps working.
    HWND heir = 0;
    if (Window* w = findWindow(window)) {
      if (w->isChild()) {
        heir = w->parent;
        while (heir) {
          Window* candidate = findWindow(heir);
          if (!candidate || candidate->destroying) {
            heir = candidate ? candidate->parent : 0;
            continue;
          }
          break;
        }
      }
    }
    HWND old = focus_;
    focus_ = 0;
    if (Window* w = findWindow(old); w && !w->destroying) sendTo(old, WM_KILLFOCUS, heir, 0);
    if (heir) setFocus(heir);
  }
}

}  // namespace platform
