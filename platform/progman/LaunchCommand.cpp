#include "platform/progman/LaunchCommand.h"

#include <climits>
#include <cstdlib>

#include "platform/kernel/DosPath.h"

namespace platform {
namespace {

// The session this process belongs to, as the programs started from the menu must find it.
std::string sessionName() {
  const char* name = std::getenv("SUMORA_SESSION");
  return name && *name ? name : "default";
}

// The root as an absolute path, so that the command means the same from any working directory.
std::optional<std::string> absoluteRoot() {
  std::string root = sumoraRoot();
  char resolved[PATH_MAX];
  if (!realpath(root.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

}  // namespace

std::optional<std::vector<std::string>> launchCommandFor(const std::string& linuxProgramPath) {
  if (linuxProgramPath.empty() || linuxProgramPath[0] != '/') return std::nullopt;
  // env takes every word with '=' before the program for one more setting.
  if (linuxProgramPath.find('=') != std::string::npos) return std::nullopt;
  std::optional<std::string> root = absoluteRoot();
  if (!root) return std::nullopt;
  return std::vector<std::string>{"env", "SUMORA_ROOT=" + *root, "SUMORA_SESSION=" + sessionName(),
                                  linuxProgramPath};
}

}  // namespace platform
