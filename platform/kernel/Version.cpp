#include "windows.h"

DWORD GetVersion() {
  // Windows 3.10 in the layout the programs decode: major in the low byte, minor in the high.
  const DWORD major = 3;
  const DWORD minor = 10;
  return major | (minor << 8);
}
