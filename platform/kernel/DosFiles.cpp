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

#include "platform/kernel/DosPath.h"
#include "windows.h"

struct DosReplacement {
  std::string target;     // Linux path that the new content replaces
  std::string temporary;  // Linux path of the new content, in the same folder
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

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Persists a rename: without this a crash right after it could bring back the old name.
void syncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Read without changing it: setting and restoring the mask would let another thread create a
// file with no mask at all in between.
mode_t currentUmask() {
  if (FILE* status = fopen("/proc/self/status", "re")) {
    char line[128];
    unsigned mask;
    while (fgets(line, sizeof line, status)) {
      if (sscanf(line, "Umask: %o", &mask) == 1) {
        fclose(status);
        return static_cast<mode_t>(mask);
      }
    }
    fclose(status);
  }
  return 022;
}

// DOS knows a program by its name alone; a file written under a name ending in ".exe" (the
// installer's copy of the calculator) must be startable here too.
bool namesProgram(const std::string& linuxPath) {
  size_t slash = linuxPath.rfind('/');
  std::string leaf = linuxPath.substr(slash == std::string::npos ? 0 : slash + 1);
  return leaf.size() > 4 && strcasecmp(leaf.c_str() + leaf.size() - 4, ".exe") == 0;
}

}  // namespace

FILE* DosOpen(LPCSTR dosName, LPCSTR mode) {
  platform::ResolvedName resolved;
  if (!mode || !resolve(dosName, &resolved)) {
    if (!mode) errno = EINVAL;
    return nullptr;
  }
  FILE* file = fopen(resolved.linuxPath.c_str(), mode);
  if (file && strpbrk(mode, "wa") && namesProgram(resolved.linuxPath))
    fchmod(fileno(file), 0777 & ~currentUmask());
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
  replacement->target = resolved.linuxPath;
  // Replace what a symbolic link points to, not the link.
  char linked[PATH_MAX];
  if (realpath(resolved.linuxPath.c_str(), linked)) replacement->target = linked;

  std::string folder = folderOf(replacement->target);
  std::string leaf = replacement->target.substr(replacement->target.rfind('/') + 1);
  std::string pattern = (folder == "/" ? "" : folder) + "/." + leaf + ".XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    delete replacement;
    return nullptr;
  }
  replacement->temporary = pattern;
  struct stat old;
  mode_t fresh = (namesProgram(replacement->target) ? 0777 : 0666) & ~currentUmask();
  mode_t mode = stat(replacement->target.c_str(), &old) == 0 ? (old.st_mode & 07777) : fresh;
  fchmod(fd, mode);
  replacement->stream = fdopen(fd, "wb");
  if (!replacement->stream) {
    int saved = errno;
    close(fd);
    unlink(replacement->temporary.c_str());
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
  if (written && rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0)
    written = false, saved = errno;
  if (written) {
    syncFolder(folderOf(replacement->target));
  } else {
    unlink(replacement->temporary.c_str());
  }
  delete replacement;
  if (!written) errno = saved;
  return written ? TRUE : FALSE;
}

void DosAbandonReplace(DosReplacement* replacement) {
  if (!replacement) return;
  int saved = errno;
  fclose(replacement->stream);
  unlink(replacement->temporary.c_str());
  delete replacement;
  errno = saved;
}
