// The KERNEL clock: the display's clock when one is installed (the headless and script
// displays run one that tests advance), else milliseconds since boot.
#include <time.h>

#include "platform/display/Display.h"
#include "windows.h"

DWORD GetTickCount() {
  if (platform::hasDisplay()) return platform::currentDisplay().now();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Wraps after 49.7 days, as the Windows count does.
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000u +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000u);
}

DWORD GetCurrentTime() {
  return GetTickCount();
}
