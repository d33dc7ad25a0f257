#include "platform/kernel/Handles.h"

#include <atomic>

namespace platform {

HANDLE newHandle() {
  // Start well above the small values that callers use as ids and sentinels.
  static std::atomic<HANDLE> next{0x1000};
  HANDLE handle = next++;
  if (handle == HWND_BROADCAST) handle = next++;
  return handle;
}

}  // namespace platform
