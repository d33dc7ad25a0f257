#include "platform/kernel/Handles.h"

#include <mutex>

namespace platform {
namespace {

struct HandleState {
  std::mutex lock;
  // Start well above the small values that callers use as ids and sentinels.
  HANDLE nextLocal = 0x1000;
  HANDLE nextInBlock = 0;
  HANDLE blockEnd = 0;
  HandleBlockSource more = nullptr;
  bool refilling = false;
};

HandleState& state() {
  static HandleState handles;
  return handles;
}

}  // namespace

HANDLE newHandle() {
  HandleState& handles = state();
  std::unique_lock<std::mutex> guard(handles.lock);
  if (handles.nextInBlock == handles.blockEnd && handles.more && !handles.refilling) {
    // Asking for a block may run the program's windows (messages that arrive meanwhile), which
    // may want handles themselves: they get them from the counter while the lock is let go.
    HandleBlockSource more = handles.more;
    handles.refilling = true;
    guard.unlock();
    HANDLE first = 0;
    uint32_t count = 0;
    bool got = more(&first, &count) && count > 0;
    guard.lock();
    handles.refilling = false;
    if (got) {
      handles.nextInBlock = first;
      handles.blockEnd = first + count;
    }
  }
  if (handles.nextInBlock != handles.blockEnd) return handles.nextInBlock++;
  HANDLE handle = handles.nextLocal++;
  if (handle == HWND_BROADCAST) handle = handles.nextLocal++;
  return handle;
}

void useHandleBlock(HANDLE first, uint32_t count, HandleBlockSource more) {
  HandleState& handles = state();
  std::lock_guard<std::mutex> guard(handles.lock);
  handles.nextInBlock = count ? first + 1 : 0;
  handles.blockEnd = count ? first + count : 0;
  handles.more = more;
}

}  // namespace platform
