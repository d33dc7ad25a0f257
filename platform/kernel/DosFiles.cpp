// The C library's file calls on DOS names, and the atomic replacement of a file.
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/DosFiles.h"

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/DosPath.h"
#include "windows.h"

struct DosReplacement {
  platform::FileReplacement file;
  FILE* stream = nullptr;
};

namespace {

bool resolve(LPCSTR dosName, platform::ResolvedName* out) {
  if (!dosName) {
    errno = EINVAL;
    return false;
  }
  return platform::resolveDosName(dosName, out);
}

// DOS knows a program by its name alone; a file written under a name ending in ".exe" (the
// installer's copy of the calculator) must be startable here too.
bool namesProgram(const std::string& linuxPath) {
  size_t slash = linuxPath.rfind('/');
  std::string leaf = linuxPath.substr(slash == std::string::npos ? 0 : slash + 1);
  return leaf.size() > 4 && strcasecmp(leaf.c_str() + leaf.size() - 4, ".exe") == 0;
}

// The open() flags of a stdio mode; false (EINVAL) for a mode that is none.
bool openFlags(const char* mode, int* flags) {
  const bool update = strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      *flags = update ? O_RDWR : O_RDONLY;
      return true;
    case 'w':
      *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      return true;
    case 'a':
      *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      return true;
    default:
      errno = EINVAL;
      return false;
  }
}

}  // namespace

namespace platform {

int openRegularFile(const std::string& linuxPath, int flags) {
  // Without blocking, so that a FIFO or a device under the name cannot hold the program.
  const int fd = open(linuxPath.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info;
  int refusal = fstat(fd, &info) != 0   ? errno
                : S_ISREG(info.st_mode) ? 0
                : S_ISDIR(info.st_mode) ? EISDIR
                                        : EINVAL;
  if (!refusal && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refusal = errno;
  if (!refusal && (flags & O_TRUNC) && ftruncate(fd, 0) != 0) refusal = errno;
  if (refusal) {
    close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

}  // namespace platform

FILE* DosOpen(LPCSTR dosName, LPCSTR mode) {
  platform::ResolvedName resolved;
  if (!mode || !resolve(dosName, &resolved)) {
    if (!mode) errno = EINVAL;
    return nullptr;
  }
  int flags = 0;
  if (!openFlags(mode, &flags)) return nullptr;
  const int fd = platform::openRegularFile(resolved.linuxPath, flags);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (!file) {
    const int failure = errno;
    close(fd);
    errno = failure;
    return nullptr;
  }
  if (strpbrk(mode, "wa") && namesProgram(resolved.linuxPath))
    fchmod(fd, 0777 & ~platform::fileCreationMask());
  return file;
}

int DosRename(LPCSTR fromDosName, LPCSTR toDosName) {
  platform::ResolvedName from;
  platform::ResolvedName to;
  if (!resolve(fromDosName, &from) || !resolve(toDosName, &to)) return -1;
  // DOS refuses to rename onto an existing file; the programs rely on that to keep a file
  // that is already in place.
  if (renameat2(AT_FDCWD, from.linuxPath.c_str(), AT_FDCWD, to.linuxPath.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat info;
  if (lstat(to.linuxPath.c_str(), &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.linuxPath.c_str(), to.linuxPath.c_str());
}

int DosRemove(LPCSTR dosName) {
  platform::ResolvedName resolved;
  if (!resolve(dosName, &resolved)) return -1;
  return remove(resolved.linuxPath.c_str());
}

int DosMakeDirectory(LPCSTR dosName) {
  platform::ResolvedName resolved;
  if (!resolve(dosName, &resolved)) return -1;
  return mkdir(resolved.linuxPath.c_str(), 0777);
}

BOOL DosExists(LPCSTR dosName) {
  platform::ResolvedName resolved;
  return resolve(dosName, &resolved) && resolved.exists;
}

BOOL DosIsDirectory(LPCSTR dosName) {
  platform::ResolvedName resolved;
  struct stat info;
  return resolve(dosName, &resolved) && stat(resolved.linuxPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DosReplacement* DosBeginReplace(LPCSTR dosName) {
  platform::ResolvedName resolved;
  if (!resolve(dosName, &resolved)) return nullptr;
  auto* replacement = new DosReplacement;
  const unsigned fresh = namesProgram(resolved.linuxPath) ? 0777 : 0666;
  if (!replacement->file.begin(resolved.linuxPath, fresh, true)) {
    delete replacement;
    return nullptr;
  }
  replacement->stream = fdopen(replacement->file.descriptor(), "wb");
  if (!replacement->stream) {
    const int saved = errno;
    close(replacement->file.descriptor());
    delete replacement;
    errno = saved;
    return nullptr;
  }
  return replacement;
}

FILE* DosReplacementStream(DosReplacement* replacement) {
  return replacement ? replacement->stream : nullptr;
}

BOOL DosCommitReplace(DosReplacement* replacement) {
  if (!replacement) {
    errno = EINVAL;
    return FALSE;
  }
  FILE* stream = replacement->stream;
  bool written = !ferror(stream);
  int saved = written ? 0 : EIO;
  if (written && fflush(stream) != 0) written = false, saved = errno;
  if (written && fsync(fileno(stream)) != 0) written = false, saved = errno;
  if (fclose(stream) != 0 && written) written = false, saved = errno;
  if (written && !replacement->file.commit()) written = false, saved = errno;
  delete replacement;  // drops the new content unless it was put in place
  if (!written) errno = saved;
  return written ? TRUE : FALSE;
}

void DosAbandonReplace(DosReplacement* replacement) {
  if (!replacement) return;
  const int saved = errno;
  fclose(replacement->stream);
  delete replacement;
  errno = saved;
}
