// A fresh SUMORA_ROOT for one test, removed afterwards, with helpers to lay out and read back
// files by their Linux paths.
#pragma once

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempRoot : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sumora-kernel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(pattern, resolved), nullptr);
    root = resolved;
    setenv("SUMORA_ROOT", root.c_str(), 1);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    startDirectory = cwd;
  }

  void TearDown() override {
    ASSERT_EQ(chdir(startDirectory.c_str()), 0);
    nftw(
        root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
    unsetenv("SUMORA_ROOT");
  }

  // Linux path below the root.
  std::string at(const std::string& relative) const { return root + "/" + relative; }

  void makeFolder(const std::string& relative) const {
    std::string path = root;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/')) {
      path += "/" + part;
      mkdir(path.c_str(), 0777);
    }
  }

  void writeFile(const std::string& relative, const std::string& bytes) const {
    size_t slash = relative.rfind('/');
    if (slash != std::string::npos) makeFolder(relative.substr(0, slash));
    std::ofstream(at(relative), std::ios::binary) << bytes;
  }

  static std::string readLinuxFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::string readFile(const std::string& relative) const { return readLinuxFile(at(relative)); }

  bool exists(const std::string& relative) const {
    struct stat info;
    return lstat(at(relative).c_str(), &info) == 0;
  }

  int entriesOf(const std::string& relative) const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(at(relative))) ++count;
    return count;
  }

  std::string root;
  std::string startDirectory;
};
