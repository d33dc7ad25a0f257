// Tasks: a running program is its process, and its task handle is the process id.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "windows.h"

HTASK GetCurrentTask() {
  return static_cast<HTASK>(getpid());
}

BOOL IsTask(HTASK task) {
  if (task == 0) return FALSE;
  // A process of another user answers EPERM: it runs all the same.
  return kill(static_cast<pid_t>(task), 0) == 0 || errno == EPERM ? TRUE : FALSE;
}
