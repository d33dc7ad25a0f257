#include "platform/kernel/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// The file-creation mask, read without changing it (another thread may be creating files).
mode_t creationMask() {
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned int value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return mask;
}

}  // namespace

bool replaceFileAtomically(const std::string& linuxPath, std::string_view bytes, unsigned permissions) {
  std::string temporary = linuxPath + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; the caller says who else may read the new content.
  fchmod(fd, static_cast<mode_t>(permissions) & ~creationMask());
  bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
  const int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), linuxPath.c_str()) == 0) return true;
  const int failure = ok ? errno : savedErrno;
  ::unlink(temporary.c_str());
  errno = failure;
  return false;
}

}  // namespace platform
