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
// Waits until every program that WinExec started has ended, at most timeoutMs milliseconds.
// True when none runs any more.
bool waitForStartedPrograms(int timeoutMs);

}  // namespace platform
