// Replacing a Linux file's whole content in one step, for the platform's own writers (printed
// documents, window dumps): a temporary file beside it, flushed to disk, then renamed over it, so a
// reader sees the old file or the whole new one. Programs reach the same guarantee for DOS names
// through DosBeginReplace and DosCommitReplace.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// permissions are masked by the process's file-creation mask, as open() would. False (errno set)
// leaves the old file as it was and no temporary file behind.
bool replaceFileAtomically(const std::string& linuxPath, std::string_view bytes, unsigned permissions = 0666);

}  // namespace platform
