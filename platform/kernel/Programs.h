// Starting other programs for WinExec: the command line split as DOS programs expect, the
// program found by its DOS name and started directly (never through a shell), and every child
// reaped when it ends. Knows nothing of windows or sessions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Blanks separate words; double quotes group blanks into a word and are removed. Backslashes
// are path separators here, never escapes.
std::vector<std::string> splitCommandLine(std::string_view commandLine);
// What the session adds to WinExec: the environment that lets the started program join the
// caller's session and display, and the wait until it first reads its queue.
class ProgramStartHook {
 public:
  virtual ~ProgramStartHook() = default;
  // Settings added to the started program's environment (name, value).
  virtual std::vector<std::pair<std::string, std::string>> environmentForChild() = 0;
  // Waits until the started program first reads its queue: true then, or when it ended before;
  // false after timeoutMs.
  virtual bool awaitFirstRead(int processId, int timeoutMs) = 0;
};
// Null: WinExec returns as soon as the program is started.
void installProgramStartHook(ProgramStartHook* hook);
// True while a program WinExec started is running.
bool startedProgramRunning(int processId);

// The Linux path of the program file this process runs, as it was started; empty when unknown.
std::string programFilePath();

// Waits until every program that WinExec started has ended, at most timeoutMs milliseconds.
// True when none runs any more.
bool waitForStartedPrograms(int timeoutMs);

}  // namespace platform
