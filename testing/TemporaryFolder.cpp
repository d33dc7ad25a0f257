#include "testing/TemporaryFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace {

std::filesystem::path temporaryFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}

// "<kind>-<pid>-XXXXXX": the id of the process that made it, or 0 for a name of another form.
pid_t makerOf(const std::string& name, const std::string& kind) {
  const std::string prefix = kind + "-";
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = name.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || rest.size() != dash + 7) return 0;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9' || pid > 10000000) return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid;
}

// Folders of this kind whose maker has gone: a test process killed before its destructors ran.
void removeFoldersOfTheDead(const std::filesystem::path& parent, const std::string& kind) {
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(parent, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const pid_t maker = makerOf(it->path().filename().string(), kind);
    if (maker <= 0 || maker == getpid()) continue;
    std::error_code ignored;
    if (!it->is_directory(ignored) || it->is_symlink(ignored)) continue;
    if (kill(maker, 0) != 0 && errno == ESRCH) TemporaryFolder::removeAll(it->path().string());
  }
}

// Once per kind and process: the folder is scanned only when the first folder is made.
void sweepOnce(const std::filesystem::path& parent, const std::string& kind) {
  static std::mutex guard;
  static std::set<std::string> swept;
  std::lock_guard<std::mutex> lock(guard);
  if (!swept.insert(kind).second) return;
  removeFoldersOfTheDead(parent, kind);
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& kind) {
  const std::filesystem::path parent = temporaryFolder();
  sweepOnce(parent, kind);
  std::string pattern = (parent / (kind + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    // Nothing a test does could be trusted without a folder of its own.
    std::perror(("TemporaryFolder: cannot make " + pattern).c_str());
    std::abort();
  }
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(pattern, error);
  path_ = error ? pattern : canonical.string();
}

TemporaryFolder::~TemporaryFolder() {
  removeAll(path_);
}

void TemporaryFolder::removeAll(const std::string& path) {
  std::error_code ignored;
  std::error_code walking;
  // A test may leave folders it made unreadable; they go too.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  for (auto it = std::filesystem::recursive_directory_iterator(
           path, std::filesystem::directory_options::skip_permission_denied, walking);
       !walking && it != std::filesystem::recursive_directory_iterator(); it.increment(walking)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}
