// Tasks: a running program is its process, and its task handle is the process id.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "windows.h"

namespace {

// A process that has ended but that its parent has not yet reaped still answers signals; its
// state letter in /proc says it is gone.
bool hasEnded(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string stat = text.str();
  const size_t name = stat.rfind(')');
  if (name == std::string::npos || name + 2 >= stat.size()) return false;
  const char state = stat[name + 2];
  return state == 'Z' || state == 'X';
}

}  // namespace

HTASK GetCurrentTask() {
  return static_cast<HTASK>(getpid());
}

BOOL IsTask(HTASK task) {
  if (task == 0) return FALSE;
  const auto process = static_cast<pid_t>(task);
  // A process of another user answers EPERM: it runs all the same.
  if (kill(process, 0) != 0 && errno != EPERM) return FALSE;
  return hasEnded(process) ? FALSE : TRUE;
}
