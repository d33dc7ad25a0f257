// How a desktop launcher starts a program file of this platform in the root and the session
// that the program manager serves: the program's own file run directly (no shell), with
// SUMORA_ROOT and SUMORA_SESSION set, so that an item keeps working from the desktop's menu,
// whose environment knows neither.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The command as words, the first the program to run: "env", the two settings, the program's
// Linux path. Nothing for a path that env would take for a setting (it holds '=') or that is
// not absolute, and when the root cannot be named.
std::optional<std::vector<std::string>> launchCommandFor(const std::string& linuxProgramPath);

}  // namespace platform
