/*
 * Makes, fills and finally removes the temporary folder that the paths here are built on. prepare
 * must run first: until then root() is empty, and underRoot would give a path from the top of the
 * file system.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/DosPath.h"
#include "testing/FreshDisplay.h"

namespace fuzz {
namespace {

std::string& root() {
  static std::string path;
  return path;
}

void removeRoot() {
  std::error_code ignored;
  if (!root().empty()) std::filesystem::remove_all(root(), ignored);
}

}  // namespace

void prepare() {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(folder) + "/sumora-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) fail("no folder for the fuzz root");
  root() = pattern;
  // Registered after root() has made its string: exit work runs in reverse order, so removeRoot
  // still finds the string alive.
  atexit(removeRoot);
  setenv("SUMORA_ROOT", root().c_str(), 1);
  setenv("SUMORA_DISPLAY", "headless", 1);
  platform::installFreshHeadlessDisplay();
  if (platform::windowsDirectoryPath().empty()) fail("no Windows directory in the fuzz root");
}

std::string underRoot(const std::string& relative) {
  return root() + "/" + relative;
}

void writeFile(const std::string& relative, const uint8_t* data, size_t size) {
  std::ofstream out(underRoot(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string readFile(const std::string& relative) {
  std::ifstream in(underRoot(relative), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  // abort runs no atexit handlers, so the root folder stays on disk after a failure.
  std::abort();
}

}  // namespace fuzz
