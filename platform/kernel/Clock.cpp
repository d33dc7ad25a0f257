// The KERNEL clock: the installed clock source (the display's clock), else milliseconds since
// boot.
#include "platform/kernel/Clock.h"

#include <time.h>

namespace platform {
namespace {

ClockSource installedSource = nullptr;

}  // namespace

void installClockSource(ClockSource source) {
  installedSource = source;
}

}  // namespace platform

DWORD GetTickCount() {
  if (platform::installedSource) return platform::installedSource();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Wraps after 49.7 days, as the Windows count does.
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000u +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000u);
}

DWORD GetCurrentTime() {
  return GetTickCount();
}
