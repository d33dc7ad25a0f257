// Handle numbers for every kind of object the platform hands out (windows, menus, device
// contexts, GDI objects, global memory, icons, accelerator tables). One counter serves them all
// so that a handle is never taken for an object of another kind. Each module keeps its own
// table from handle to object; this only names them.
//
// Within a session, handles come from blocks that the session hands out, unique across every
// program of it (above 0xFFFFF); before that, and without a session, from the process's own
// counter, whose freed DC and GDI handles are handed out again so that it stays low.
#pragma once

#include <cstdint>

#include "windows.h"

namespace platform {

// A new handle: nonzero, never 0xFFFF (the broadcast window) and never reused in this process.
HANDLE newHandle();

// Where the next block of handles comes from once the given one is used up; false when there is
// none (the process's own counter serves then).
using HandleBlockSource = bool (*)(HANDLE* first, uint32_t* count);
// From now on handles are taken from first + 1 up to first + count (first itself is already
// taken by the caller), then from more.
void useHandleBlock(HANDLE first, uint32_t count, HandleBlockSource more);

}  // namespace platform
