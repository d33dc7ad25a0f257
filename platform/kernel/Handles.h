// Handle numbers for every kind of object the platform hands out (windows, menus, device
// contexts, GDI objects, global memory, icons, accelerator tables). One counter serves them all
// so that a handle is never taken for an object of another kind. Each module keeps its own
// table from handle to object; this only names them.
#pragma once

#include "windows.h"

namespace platform {

// A new handle: nonzero, never 0xFFFF (the broadcast window) and never reused in this process.
HANDLE newHandle();

}  // namespace platform
