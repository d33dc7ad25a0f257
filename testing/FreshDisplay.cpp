/*
 * Restarts the window system on a new headless display, and drains the message queue for tests.
 */
#include "testing/FreshDisplay.h"

#include <memory>

#include "platform/user/WindowSystem.h"

namespace platform {

HeadlessDisplay& installFreshHeadlessDisplay(int dotsPerInch) {
  resetWindowSystem();
  auto display = std::make_unique<HeadlessDisplay>(dotsPerInch);
  // Taken before the move, after which display is empty.
  HeadlessDisplay& result = *display;
  installDisplay(std::move(display));
  return result;
}

void runPendingMessages() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace platform
