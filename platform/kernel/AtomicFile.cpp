#include "platform/kernel/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on following links
constexpr size_t kRandomPart = 6;

timespec currentTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// When this process began; a child made by fork begins anew. A temporary file younger than that
// may belong to a writer that has not locked it yet, so it is never taken for a stale one.
timespec& processStart() {
  static timespec start = [] {
    pthread_atfork(nullptr, nullptr, [] { processStart() = currentTime(); });
    return currentTime();
  }();
  return start;
}
// Taken when the program is loaded, not at its first save.
[[maybe_unused]] const timespec& kStartTaken = processStart();

// File times lag the clock by up to a scheduler tick: a file made just after this process began
// may look older than it. A second is far more than that lag.
bool longBeforeThisProcess(const timespec& fileTime) {
  const timespec& start = processStart();
  return fileTime.tv_sec < start.tv_sec - 1 ||
         (fileTime.tv_sec == start.tv_sec - 1 && fileTime.tv_nsec < start.tv_nsec);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& leaf) {
  return (folder == "/" ? "" : folder) + "/" + leaf;
}

// The file that path names once symbolic links are followed, also when the last link points to a
// name where nothing is yet. False (errno set) when that is no regular file.
bool followLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      *target = current;
      return true;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (S_ISREG(info.st_mode)) {
        *target = current;
        return true;
      }
      errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    char linked[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), linked, sizeof linked - 1);
    if (length < 0) return false;
    linked[length] = '\0';
    current = linked[0] == '/' ? std::string(linked) : inFolder(folderOf(current), linked);
  }
  errno = ELOOP;
  return false;
}

bool isTemporaryOf(const std::string& entry, const std::string& leaf) {
  const std::string prefix = "." + leaf + ".";
  if (entry.size() != prefix.size() + kRandomPart || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A temporary file of an earlier replacement that its writer never finished: ours, older than
// this process and locked by nobody, so no live writer can still be using it.
void removeIfStale(int folder, const std::string& entry) {
  const int fd = openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      longBeforeThisProcess(info.st_mtim) && flock(fd, LOCK_EX | LOCK_NB) == 0)
    unlinkat(folder, entry.c_str(), 0);
  ::close(fd);
}

void removeStaleTemporaries(const std::string& target) {
  const std::string leaf = leafOf(target);
  DIR* stream = opendir(folderOf(target).c_str());
  if (!stream) return;
  while (const dirent* entry = readdir(stream))
    if (isTemporaryOf(entry->d_name, leaf)) removeIfStale(dirfd(stream), entry->d_name);
  closedir(stream);
}

// Persists a rename: without this a crash right after it could bring back the old name.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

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

}  // namespace

// The file-creation mask, read without changing it (another thread may be creating files).
mode_t fileCreationMask() {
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

FileReplacement::~FileReplacement() {
  abandon();
}

bool FileReplacement::begin(const std::string& linuxPath, unsigned permissions, bool keepPermissions) {
  abandon();
  if (!followLinks(linuxPath, &target_)) return false;
  removeStaleTemporaries(target_);
  std::string pattern = inFolder(folderOf(target_), "." + leafOf(target_) + ".XXXXXX");
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    const int saved = errno;
    if (lock >= 0) ::close(lock);
    ::close(fd);
    ::unlink(pattern.c_str());
    errno = saved;
    return false;
  }
  temporary_ = pattern;
  descriptor_ = fd;
  lock_ = lock;
  // mkostemp makes the file private; a replaced file keeps who may read it, a new one gets what
  // the caller asks, as open() would give it.
  struct stat old;
  mode_t mode = static_cast<mode_t>(permissions) & ~fileCreationMask();
  if (keepPermissions && stat(target_.c_str(), &old) == 0) mode = old.st_mode & 07777;
  fchmod(fd, mode);
  return true;
}

bool FileReplacement::commit() {
  if (lock_ < 0) {
    errno = EINVAL;
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    abandon();
    return false;
  }
  syncFolder(folderOf(target_));
  temporary_.clear();
  abandon();
  return true;
}

void FileReplacement::abandon() {
  const int saved = errno;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  // The caller may have closed its descriptor already (through its stream); the lock is ours.
  descriptor_ = -1;
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
  errno = saved;
}

bool replaceFileAtomically(const std::string& linuxPath, std::string_view bytes, unsigned permissions) {
  FileReplacement replacement;
  if (!replacement.begin(linuxPath, permissions, false)) return false;
  const int fd = replacement.descriptor();
  bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    replacement.abandon();
    errno = failure;
    return false;
  }
  return replacement.commit();
}

}  // namespace platform
