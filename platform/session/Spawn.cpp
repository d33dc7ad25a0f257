#include "platform/session/Spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace platform::session {

std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& settings) {
  std::vector<std::string> result;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string line = *entry;
    bool replaced = false;
    for (const auto& [name, value] : settings)
      if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == '=')
        replaced = true;
    if (!replaced) result.push_back(line);
  }
  for (const auto& [name, value] : settings) result.push_back(name + "=" + value);
  return result;
}

namespace {

// A copy of this program's executable in a memory file. A service outlives the program that
// started it: run from the program's own file, it would keep that file busy, and replacing it
// in place (an installation over a running copy) would fail.
int executableCopy() {
  int source = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (source < 0) return -1;
  int copy = memfd_create("sumora-service", MFD_CLOEXEC);
  struct stat info {};
  bool copied = copy >= 0 && fstat(source, &info) == 0;
  off_t offset = 0;
  while (copied && offset < info.st_size) {
    ssize_t sent = sendfile(copy, source, &offset, static_cast<size_t>(info.st_size - offset));
    if (sent <= 0) copied = false;
  }
  close(source);
  if (!copied && copy >= 0) {
    close(copy);
    copy = -1;
  }
  return copy;
}

// The services this process started that have ended, as their reapers saw them.
struct EndedServices {
  std::mutex lock;
  std::set<pid_t> ended;
};
EndedServices& endedServices() {
  static EndedServices* services = new EndedServices;  // reapers may outlive static destruction
  return *services;
}

}  // namespace

bool serviceEnded(pid_t service) {
  EndedServices& services = endedServices();
  std::lock_guard<std::mutex> guard(services.lock);
  return services.ended.count(service) != 0;
}

pid_t startService(const std::string& executable, const std::string& service,
                   const std::vector<std::pair<std::string, std::string>>& settings) {
  std::string program = executable.empty() ? "/proc/self/exe" : executable;
  // The copy is run through this process's descriptor, which stays open until the new program
  // has started (posix_spawn returns after the exec).
  int copy = executable.empty() ? executableCopy() : -1;
  if (copy >= 0) program = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(copy);
  auto all = settings;
  all.emplace_back("SUMORA_SERVICE", service);
  std::vector<std::string> environment = environmentWith(all);
  std::vector<char*> envp;
  for (std::string& line : environment) envp.push_back(line.data());
  envp.push_back(nullptr);
  std::string name = "sumora-" + service;
  char* argv[] = {name.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (copy >= 0) close(copy);
  if (error != 0) return 0;
  // The service outlives this program as a rule; whoever ends first, it leaves no zombie here.
  std::thread([child] {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EndedServices& services = endedServices();
    std::lock_guard<std::mutex> guard(services.lock);
    services.ended.insert(child);
  }).detach();
  return child;
}

}  // namespace platform::session
