/*
 * Works out which socket and lock file belong to a session name, and makes sure that their
 * directory is private to the user. sessionNameFromEnvironment supplies a name, and sessionPaths
 * checks it again, picks the directory, has privateDirectory create or examine it, and builds the
 * two file names.
 */
#include "platform/session/SessionPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::session {
namespace {

bool privateDirectory(const std::string& path, std::string* why) {
  // An existing directory is accepted here only to be examined below like a new one. Parents are
  // not created.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  // lstat: a link planted in a shared folder must not lead us elsewhere.
  if (lstat(path.c_str(), &info) != 0) {
    *why = "cannot examine " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
    *why = path + " is not a directory of this user";
    return false;
  }
  // Any permission bit for group or others is refused: 0750 & 077 leaves 050, while 0700 leaves 0.
  if ((info.st_mode & 077) != 0) {
    *why = path + " may be opened by other users";
    return false;
  }
  return true;
}

}  // namespace

bool validSessionName(const std::string& name) {
  // Refusing a leading dot rules out "." and "..", and the loop refuses '/', so the name stays one
  // component of the path.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

std::string sessionNameFromEnvironment(std::string* why) {
  const char* given = std::getenv("SUMORA_SESSION");
  // An empty variable counts as unset.
  std::string name = given && *given ? given : "default";
  if (!validSessionName(name)) {
    if (why) *why = "SUMORA_SESSION \"" + name + "\" is no session name (letters, digits, - _ . only)";
    return {};
  }
  return name;
}

bool sessionPaths(const std::string& name, SessionPaths* paths, std::string* why) {
  if (!validSessionName(name)) {
    *why = "\"" + name + "\" is no session name";
    return false;
  }
  std::string directory;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative value is ignored, since it would depend on each program's working directory.
  if (runtime && runtime[0] == '/') {
    directory = std::string(runtime) + "/sumora";
  } else {
    directory = "/tmp/sumora-" + std::to_string(getuid());
  }
  if (!privateDirectory(directory, why)) return false;
  // Filled in before the length check, so the paths may be used only when the answer is true.
  paths->directory = directory;
  paths->socket = directory + "/" + name + ".socket";
  paths->lock = directory + "/" + name + ".lock";
  // A Unix socket's name has room for 107 bytes.
  if (paths->socket.size() > 100) {
    *why = "the session's socket name " + paths->socket + " is too long";
    return false;
  }
  return true;
}

}  // namespace platform::session
