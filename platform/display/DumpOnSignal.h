// SUMORA_DUMP=FILE on the X display: SIGUSR1 asks for the windows' dump, which is written to
// FILE (replaced atomically) from the event pump, never from the signal handler. Knows nothing
// of X; the pump polls wakeDescriptor() so that a signal ends its wait.
#pragma once

#include <string>

namespace platform::x11 {

class DumpOnSignal {
 public:
  DumpOnSignal() = default;
  DumpOnSignal(const DumpOnSignal&) = delete;
  DumpOnSignal& operator=(const DumpOnSignal&) = delete;
  ~DumpOnSignal();

  // Installs the handler when SUMORA_DUMP names a file; does nothing otherwise.
  void install();
  // Readable after a signal; -1 when no dump was asked for.
  int wakeDescriptor() const { return wakeRead_; }
  // True once for each burst of signals since the last call.
  bool takeRequest();
  // The next writeIfDue writes the dump.
  void schedule() { due_ = true; }
  void writeIfDue();

 private:
  std::string path_;
  int wakeRead_ = -1;
  bool due_ = false;
};

}  // namespace platform::x11
