/*
 * Turns SIGUSR1 into a window dump written outside the signal handler. The handler sets a flag and
 * puts a byte into a pipe, which wakes a poll on its read end. takeRequest consumes both, and
 * writeIfDue replaces the file once a dump is due. Without a path in SUMORA_DUMP nothing is
 * installed.
 */
#include "platform/display/x11/X11DumpOnSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/display/script/WindowDump.h"

namespace platform::x11 {
namespace {

volatile sig_atomic_t dumpRequested = 0;
int wakeWrite = -1;

void onDumpSignal(int) {
  int saved = errno;
  dumpRequested = 1;
  if (wakeWrite >= 0) {
    char wake = 'd';
    // Full pipe: a wake-up is already pending, which is all that matters.
    [[maybe_unused]] ssize_t ignored = write(wakeWrite, &wake, 1);
  }
  // The interrupted code may be about to read errno, which write can change.
  errno = saved;
}

}  // namespace

DumpOnSignal::~DumpOnSignal() {
  if (wakeRead_ >= 0) {
    // The handler goes before the pipe, so it cannot write to a closed descriptor.
    signal(SIGUSR1, SIG_DFL);
    close(wakeRead_);
    close(wakeWrite);
    wakeWrite = -1;
  }
}

void DumpOnSignal::install() {
  const char* path = std::getenv("SUMORA_DUMP");
  if (!path || !*path || wakeRead_ >= 0) return;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  path_ = path;
  wakeRead_ = pipeEnds[0];
  wakeWrite = pipeEnds[1];
  struct sigaction action {};
  action.sa_handler = onDumpSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
}

bool DumpOnSignal::takeRequest() {
  if (wakeRead_ < 0 || !dumpRequested) return false;
  // Cleared before the drain, so a signal arriving meanwhile sets it again for the next call.
  dumpRequested = 0;
  char drain[64];
  // The pipe is non-blocking: once empty, read fails and the loop ends.
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
  return true;
}

void DumpOnSignal::writeIfDue() {
  if (!due_) return;
  due_ = false;
  if (!replaceFileAtomically(path_, dumpWindows())) {
    std::fprintf(stderr, "Could not write the window dump to %s\n", path_.c_str());
  }
}

bool replaceFileAtomically(const std::string& path, const std::string& content) {
  // Same directory as the target, so rename stays on one file system and swaps the file whole.
  std::string temporary = path + ".new." + std::to_string(getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == content.size() && fsync(fd) == 0;
  // close comes first in the expression, so it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace platform::x11
