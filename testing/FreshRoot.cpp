#include "testing/FreshRoot.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

FreshRoot::FreshRoot() {
  if (const char* before = std::getenv("SUMORA_ROOT")) {
    previous_ = before;
    hadPrevious_ = true;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "sumora-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    // Nothing a test does could be trusted without its own root.
    std::perror("FreshRoot: cannot make a temporary root");
    std::abort();
  }
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(pattern, error);
  path_ = error ? pattern : canonical.string();
  setenv("SUMORA_ROOT", path_.c_str(), 1);
}

FreshRoot::~FreshRoot() {
  std::error_code ignored;
  // A test may leave folders it made unreadable; they go too.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
  if (hadPrevious_) {
    setenv("SUMORA_ROOT", previous_.c_str(), 1);
  } else {
    unsetenv("SUMORA_ROOT");
  }
}

void FreshRoot::makeFolder(const std::string& relative) const {
  std::error_code ignored;
  std::filesystem::create_directories(at(relative), ignored);
}

void FreshRoot::writeFile(const std::string& relative, const std::string& bytes) const {
  size_t slash = relative.rfind('/');
  if (slash != std::string::npos) makeFolder(relative.substr(0, slash));
  std::ofstream(at(relative), std::ios::binary) << bytes;
}

bool FreshRoot::exists(const std::string& relative) const {
  struct stat info;
  return lstat(at(relative).c_str(), &info) == 0;
}

int FreshRoot::entriesOf(const std::string& relative) const {
  int count = 0;
  std::error_code ignored;
  for (auto it = std::filesystem::directory_iterator(at(relative), ignored);
       !ignored && it != std::filesystem::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

std::string FreshRoot::readLinuxFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
