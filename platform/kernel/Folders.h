// Making a Linux folder with whatever parents it lacks, the way every part of the platform that
// keeps files of its own needs it: the root's drives, the desktop's menu folders, the font cache.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Creates path and its missing parents with mode (before the umask); true when path is a folder
// afterwards, also when it was one already. Folders made on the user's behalf in the desktop's
// own places are private to the user (0700), as the XDG Base Directory rules ask.
bool makeFolders(const std::string& path, mode_t mode);

}  // namespace platform
