// A private home for one test: a SUMORA_ROOT whose path holds characters a shell or a desktop
// entry would take specially, XDG data and config folders, a session name, a fresh headless
// window system, and an installed program (a script) that records how it was started.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"

extern char** environ;

namespace platform::testing {

struct RunResult {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a program with its arguments (no shell) and gathers what it prints.
inline RunResult runProgram(const std::vector<std::string>& arguments, char** environment = environ) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child;
  int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  RunResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, got);
  close(pipeEnds[0]);
  if (error != 0) return result;
  waitpid(child, &result.status, 0);
  return result;
}

inline std::string readLinuxFile(const std::string& path) {
  return FreshRoot::readLinuxFile(path);
}

class MenuHome : public ::testing::Test {
 protected:
  void SetUp() override {
    base = home.path();
    root = base + "/my root $HOME `x` \"q\" 100% a\\b";
    std::filesystem::create_directories(root + "/drive_c/Tools");
    setenv("SUMORA_ROOT", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("SUMORA_SESSION", "menu-test", 1);
    // Nothing a test does may reach the real home's menu.
    savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", (base + "/home").c_str(), 1);
    installFreshHeadlessDisplay();
    // The installed program: writes how it was started into its root.
    writeProgram(root + "/drive_c/Tools/show.exe");
  }

  void TearDown() override {
    resetWindowSystem();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("SUMORA_SESSION");
    setenv("HOME", savedHome.c_str(), 1);
  }

  static void writeProgram(const std::string& path) {
    std::ofstream(path)
        << "#!/bin/sh\n"
           "{ printf 'root=%s\\n' \"$SUMORA_ROOT\"; printf 'session=%s\\n' \"$SUMORA_SESSION\";\n"
           "  for a in \"$@\"; do printf 'argument=%s\\n' \"$a\"; done; } > \"$SUMORA_ROOT/ran.txt\"\n";
    chmod(path.c_str(), 0755);
  }

  // desktop-file-validate's verdict: empty when it accepts the file without a word.
  static std::string validationOf(const std::string& path) {
    RunResult result = runProgram({"desktop-file-validate", path});
    if (result.status != 0 && result.output.empty()) return "exit status " + std::to_string(result.status);
    return result.output;
  }

  // Starts a desktop entry as a desktop's menu would (GLib's launcher, with an environment that
  // names neither the root nor the session) and waits for what the started program wrote.
  std::string launchAndRead(const std::string& desktopFile, const std::string& written) const {
    std::string path = "PATH=/usr/bin:/bin";
    std::string home = "HOME=" + base;
    char* environment[] = {path.data(), home.data(), nullptr};
    std::filesystem::remove(written);
    RunResult launched = runProgram({"gio", "launch", desktopFile}, environment);
    if (launched.status != 0) return "gio launch failed: " + launched.output;
    for (int tries = 0; tries < 300 && !std::filesystem::exists(written); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return readLinuxFile(written);
  }

  // Everything of the test lies in this folder, the root below it; it goes when the test ends.
  FreshRoot home;
  std::string base;
  std::string root;
  std::string savedHome;
};

}  // namespace platform::testing
