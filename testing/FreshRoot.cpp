/*
 * Gives a test its own SUMORA_ROOT for the life of the object and puts files into it by writing,
 * linking or copying. The low-level helpers report failure as false with errno kept, so that
 * writeFile and copyIn can name the reason in the test failure they add. Files may share their
 * data with the source through hard links, and writing therefore breaks such a link first.
 */
#include "testing/FreshRoot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

FreshRoot::FreshRoot() {
  if (const char* before = std::getenv("SUMORA_ROOT")) {
    // Copied at once, because the setenv below may invalidate the pointer getenv gave.
    previous_ = before;
    hadPrevious_ = true;
  }
  setenv("SUMORA_ROOT", path().c_str(), 1);
}

FreshRoot::~FreshRoot() {
  // A variable that was set but empty is restored as empty; one that was not set is removed again.
  if (hadPrevious_) {
    setenv("SUMORA_ROOT", previous_.c_str(), 1);
  } else {
    unsetenv("SUMORA_ROOT");
  }
}

void FreshRoot::makeFolder(const std::string& relative) const {
  std::error_code ignored;
  // An error is dropped here and shows when the file itself cannot be created.
  std::filesystem::create_directories(at(relative), ignored);
}

namespace {

bool writeAll(int fd, const char* data, size_t size) {
  // write may take fewer bytes than offered, so the loop goes on from what was done; a signal's
  // interruption is simply tried again.
  for (size_t done = 0; done < size;) {
    const ssize_t written = ::write(fd, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the message.
      if (written == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// A failed write leaves no part of the file behind, with errno as the failure left it.
bool closeOrRemove(int fd, const std::string& path, bool written) {
  // close can be the first to report a failed write, so its result counts as well.
  if (::close(fd) != 0) written = false;
  if (!written) {
    const int failure = errno;
    ::unlink(path.c_str());
    errno = failure;
  }
  return written;
}

// std::filesystem::copy_file is not used: the C++ library of Debian 12 takes a short sendfile
// (the disk full half way) for a whole copy and reports success.
bool copyBytes(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info;
  if (fstat(in, &info) != 0) {
    const int failure = errno;
    ::close(in);
    errno = failure;
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
  if (out < 0) {
    const int failure = errno;
    ::close(in);
    errno = failure;
    return false;
  }
  bool written = true;
  char block[65536];
  // Zero from read is the end of the file and leaves written true; an error other than EINTR makes
  // it false and ends the loop.
  for (ssize_t got; written && (got = ::read(in, block, sizeof block)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    written = got > 0 && writeAll(out, block, static_cast<size_t>(got));
  }
  const int failure = errno;
  ::close(in);
  errno = failure;
  return closeOrRemove(out, to, written);
}

}  // namespace

bool FreshRoot::writeLinuxFile(const std::string& path, const std::string& bytes) {
  // A file copyIn linked is the build's own: it is replaced, never written through.
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1) ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  return closeOrRemove(fd, path, writeAll(fd, bytes.data(), bytes.size()));
}

bool FreshRoot::linkOrCopy(const std::string& from, const std::string& to) {
  ::unlink(to.c_str());
  // A hard link is impossible across file systems, for one, and then the bytes are copied.
  return ::link(from.c_str(), to.c_str()) == 0 || copyBytes(from, to);
}

void FreshRoot::writeFile(const std::string& relative, const std::string& bytes) const {
  // For "a/b/c.txt" the folder "a/b" is made first; a name without a slash goes straight into the
  // root.
  size_t slash = relative.rfind('/');
  if (slash != std::string::npos) makeFolder(relative.substr(0, slash));
  if (!writeLinuxFile(at(relative), bytes))
    ADD_FAILURE() << "the test cannot write its file " << at(relative) << ": " << std::strerror(errno);
}

void FreshRoot::copyIn(const std::string& linuxSource, const std::string& relative) const {
  size_t slash = relative.rfind('/');
  if (slash != std::string::npos) makeFolder(relative.substr(0, slash));
  if (!linkOrCopy(linuxSource, at(relative)))
    ADD_FAILURE() << "the test cannot put " << linuxSource << " at " << at(relative) << ": "
                  << std::strerror(errno);
}

bool FreshRoot::exists(const std::string& relative) const {
  struct stat info;
  // lstat does not follow links, so a symbolic link with no target still exists.
  return lstat(at(relative).c_str(), &info) == 0;
}

int FreshRoot::entriesOf(const std::string& relative) const {
  int count = 0;
  std::error_code ignored;
  // A folder that is missing or unreadable counts as 0.
  for (auto it = std::filesystem::directory_iterator(at(relative), ignored);
       !ignored && it != std::filesystem::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

std::string FreshRoot::readLinuxFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty one.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
