// WinExec. The show command is not passed on: a started program of this platform opens its
// windows as its own start-up asks, and a Linux program has no such notion.
#include "platform/kernel/Programs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>

#include "platform/kernel/CodePage.h"
#include "platform/kernel/DosPath.h"
#include "windows.h"

extern char** environ;

namespace platform {
namespace {

// The children still running; a thread per child waits for it so that none stays a zombie
// and no signal handler of the process is taken over.
struct Children {
  std::mutex lock;
  std::condition_variable ended;
  std::set<pid_t> running;
};

Children& children() {
  static Children* all = new Children;  // outlives the reaper threads at exit
  return *all;
}

void reapWhenEnded(pid_t child) {
  {
    std::lock_guard<std::mutex> guard(children().lock);
    children().running.insert(child);
  }
  std::thread([child] {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> guard(children().lock);
    children().running.erase(child);
    children().ended.notify_all();
  }).detach();
}

enum : UINT {
  kOutOfMemory = 8,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kBadFormat = 11,
  kStarted = 33,
};

bool hasFolder(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// The Linux path of the program, searched as Windows does for a name without a folder: the
// current directory, the Windows directory, the system directory, the running program's.
UINT findProgram(const std::string& name, std::string* path) {
  std::vector<std::string> candidates{name};
  if (!hasFolder(name)) {
    candidates.push_back("C:\\WINDOWS\\" + name);
    candidates.push_back("C:\\WINDOWS\\SYSTEM\\" + name);
    char self[260];
    if (int length = GetModuleFileName(0, self, sizeof self); length > 0) {
      std::string own(self, static_cast<size_t>(length));
      candidates.push_back(own.substr(0, own.rfind('\\') + 1) + name);
    }
  }
  UINT error = kFileNotFound;
  for (size_t i = 0; i < candidates.size(); ++i) {
    ResolvedName resolved;
    if (!resolveDosName(candidates[i], &resolved)) {
      if (i == 0) error = kPathNotFound;
      continue;
    }
    if (resolved.exists) {
      *path = resolved.linuxPath;
      return 0;
    }
    struct stat folder;
    if (i == 0 && stat(folderOf(resolved.linuxPath).c_str(), &folder) != 0) error = kPathNotFound;
  }
  return error;
}

UINT spawnError(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOMEM:
    case EAGAIN:
      return kOutOfMemory;
    default:
      return kBadFormat;  // ENOEXEC, EACCES (a folder, a file without execute permission)
  }
}

ProgramStartHook*& startHook() {
  static ProgramStartHook* hook = nullptr;
  return hook;
}

// How long a started program may take to come up before WinExec gives up on it.
constexpr int kFirstReadTimeoutMs = 20000;

}  // namespace

void installProgramStartHook(ProgramStartHook* hook) {
  startHook() = hook;
}

bool startedProgramRunning(int processId) {
  std::lock_guard<std::mutex> guard(children().lock);
  return children().running.count(static_cast<pid_t>(processId)) != 0;
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        word += line[i];
    }
    words.push_back(word);
  }
  return words;
}

bool waitForStartedPrograms(int timeoutMs) {
  std::unique_lock<std::mutex> guard(children().lock);
  return children().ended.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [] { return children().running.empty(); });
}

std::string programFilePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string file(path, static_cast<size_t>(length));
  // The kernel marks a program file that was removed or replaced since the start (a rebuild),
  // but the file now under that name is the program's as much: its help file lies beside it.
  constexpr std::string_view replacedMark = " (deleted)";
  struct stat info;
  if (file.ends_with(replacedMark) && lstat(file.c_str(), &info) != 0)
    file.resize(file.size() - replacedMark.size());
  return file;
}

}  // namespace platform

UINT WinExec(LPCSTR commandLine, UINT showCommand) {
  using namespace platform;
  if (!commandLine) return kFileNotFound;
  std::vector<std::string> words = splitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) return kFileNotFound;
  std::string program;
  if (UINT error = findProgram(words[0], &program)) return error;

  std::vector<std::string> arguments{program};
  for (size_t i = 1; i < words.size(); ++i) arguments.push_back(ansiToUtf8(words[i]));
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The child starts with no blocked signals and default dispositions, and with none of this
  // process's descriptors beyond the standard three (display and session connections).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGXFSZ, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  // The started program joins this one's session and display.
  ProgramStartHook* hook = startHook();
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) environment.push_back(*entry);
  if (hook) {
    for (const auto& [name, value] : hook->environmentForChild()) {
      // A lambda may not capture a structured binding before C++20's later compilers: a copy.
      const std::string prefix = name + "=";
      std::erase_if(environment, [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
      environment.push_back(name + "=" + value);
    }
  }
  std::vector<char*> envp;
  for (std::string& line : environment) envp.push_back(line.data());
  envp.push_back(nullptr);

  pid_t child;
  int error = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return spawnError(error);
  reapWhenEnded(child);
  // As on Windows, the caller goes on once the program reads its queue, so that its windows
  // can be found at once. One that does not come up in time counts as not started.
  if (hook && !hook->awaitFirstRead(child, kFirstReadTimeoutMs)) return 0;
  return kStarted;
}
