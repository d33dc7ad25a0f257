/*
 * Creates each prefix of a path in turn, so /a/b makes /a, then /a/b.
 */
#include "platform/kernel/Folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

bool makeFolders(const std::string& path, mode_t mode) {
  for (size_t slash = 1; slash <= path.size(); ++slash) {
    if (slash != path.size() && path[slash] != '/') continue;
    if (mkdir(path.substr(0, slash).c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also covers a plain file, hence this check.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
