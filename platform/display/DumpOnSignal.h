// SUMORA_DUMP=FILE on every display: SIGUSR1 asks for the window dump, which is written to FILE
// (replaced atomically) when the display next pumps events, never from the signal handler. Knows
// nothing of windows: the dump's text comes from DisplayServices::windowDump. A signal makes
// wakeDescriptor() readable, so a wait that includes it ends.
#pragma once

#include <string>

namespace platform {

class DumpOnSignal {
 public:
  DumpOnSignal() = default;
  DumpOnSignal(const DumpOnSignal&) = delete;
  DumpOnSignal& operator=(const DumpOnSignal&) = delete;
  ~DumpOnSignal();

  // Installs the handler when SUMORA_DUMP names a file; does nothing otherwise or a second time.
  void install();
  // Readable after a signal; -1 when no dump was asked for.
  int wakeDescriptor() const { return wakeRead_; }
  // True once for each burst of signals since the last call.
  bool takeRequest();
  // The next writeIfDue writes the dump. A display that must first read the input sent before
  // the signal takes the request, reads, schedules, and writes at its next pump.
  void schedule() { due_ = true; }
  bool isDue() const { return due_; }
  void writeIfDue();
  // For displays whose input is all read already: writes the dump at once if one was asked for.
  void serviceRequest();

 private:
  std::string path_;
  int wakeRead_ = -1;
  bool due_ = false;
};

// The process's one handler, shared by whichever display runs.
DumpOnSignal& dumpOnSignal();

}  // namespace platform
