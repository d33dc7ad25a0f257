// Where a session's socket lives: a directory that only its user can open ($XDG_RUNTIME_DIR's
// "sumora", or /tmp/sumora-UID), checked before it is trusted, and the session's name from
// SUMORA_SESSION (default "default"), which may not reach outside that directory.
#pragma once

#include <string>

namespace platform::session {

// Letters, digits, '-', '_' and '.', not starting with '.', at most 64 characters.
bool validSessionName(const std::string& name);
// SUMORA_SESSION, or "default"; empty with a reason when the variable names no valid session.
std::string sessionNameFromEnvironment(std::string* why = nullptr);

struct SessionPaths {
  std::string directory;
  std::string socket;  // <directory>/<name>.socket
  std::string lock;    // <directory>/<name>.lock, held by the running server
};

// Creates the directory when it is missing (mode 0700). False with a reason when it cannot be
// had, or exists but is not a directory of this user that nobody else may open.
bool sessionPaths(const std::string& name, SessionPaths* paths, std::string* why);

}  // namespace platform::session
