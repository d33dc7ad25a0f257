#include "platform/user/controls/ControlSupport.h"

namespace platform::controls {

LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform::controls
