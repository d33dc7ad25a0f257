/*
 * Turns SIGUSR1 into a window dump that is written outside the signal handler. The handler sets a
 * flag and writes a byte to a non-blocking pipe; takeRequest clears both, schedule marks the dump
 * due and writeIfDue writes it. The flag and the pipe's write end sit at file level because a
 * signal handler gets no object to work on.
 */
#include "platform/display/DumpOnSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/display/Display.h"
#include "platform/kernel/AtomicFile.h"

namespace platform {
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
  errno = saved;
}

}  // namespace

DumpOnSignal::~DumpOnSignal() {
  if (wakeRead_ >= 0) {
    // The default action comes back before the descriptors close, so the handler cannot write to a
    // closed or reused number.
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
  // Cleared before the drain: a signal landing in between sets the flag again, so its request
  // stays for the next call even if its byte is read here.
  dumpRequested = 0;
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
  return true;
}

void DumpOnSignal::writeIfDue() {
  if (!due_) return;
  due_ = false;
  auto source = displayServices().windowDump;
  // The dump may hold what the user typed: only the user reads it.
  if (!source || !replaceFileAtomically(path_, source(), 0600)) {
    std::fprintf(stderr, "Could not write the window dump to %s\n", path_.c_str());
  }
}

void DumpOnSignal::serviceRequest() {
  if (!takeRequest()) return;
  schedule();
  writeIfDue();
}

DumpOnSignal& dumpOnSignal() {
  static DumpOnSignal handler;
  return handler;
}

}  // namespace platform
