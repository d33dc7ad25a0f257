// What every way of opening a file by its DOS name shares (the C library's calls and OpenFile).
#pragma once

#include <string>

namespace platform {

// Opens linuxPath with the open() flags given, only when it is a regular file: a folder (EISDIR),
// a FIFO, a device or a socket (EINVAL) is refused, and a FIFO nobody writes to cannot hold the
// program. O_TRUNC empties the file only once it is known to be one. The descriptor (close on
// exec), or -1 with errno set.
int openRegularFile(const std::string& linuxPath, int flags);

}  // namespace platform
