#include "testing/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

std::atomic<int> runNumber{0};

std::string freshSession() {
  return "program-run-" + std::to_string(getpid()) + "-" + std::to_string(++runNumber);
}

// The test's own environment without what chooses the program's display, root and session;
// the leak checker's settings (scripts/test.sh) pass on with the rest.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string line = *entry;
    if (line.rfind("SUMORA_", 0) != 0 && line.rfind("DISPLAY=", 0) != 0) environment.push_back(line);
  }
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& lines) {
  std::vector<char*> pointers;
  for (std::string& line : lines) pointers.push_back(line.data());
  pointers.push_back(nullptr);
  return pointers;
}

int statusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ProgramRun::ProgramRun(std::string program) : program(std::move(program)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sumora-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("ProgramRun: cannot make a folder of its own");
    std::abort();
  }
  work_ = pattern;
}

ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(work_, ignored);
}

pid_t ProgramRun::spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                        int output, const std::string& errorFile) {
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = environmentWith(settings);
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> argv = pointersTo(command);
  std::vector<char*> envp = pointersTo(variables);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(fileSizeLimit, limit.rlim_max);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // Only what is safe between fork and exec from here on. A test killed by its time limit takes
  // the program with it, so nothing is left running on a display nobody watches.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  const int nothing = open("/dev/null", O_RDWR);
  dup2(nothing, 0);
  dup2(output >= 0 ? output : nothing, 1);
  if (!errorFile.empty()) {
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors >= 0) dup2(errors, 2);
  }
  // The limit binds only the program: this process goes on writing what it likes.
  setrlimit(RLIMIT_FSIZE, &limit);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

void ProgramRun::finish(int status) {
  exitCode_ = statusOf(status);
  pid_ = -1;
}

std::vector<dump::Json> ProgramRun::runScript(const std::string& script,
                                              const std::vector<std::string>& arguments) {
  exitCode_ = -1;
  const std::string scriptFile = work_ + "/script.txt";
  std::ofstream(scriptFile, std::ios::binary) << script;
  // The dumps come through a pipe, so that a file-size limit given to the program binds only the
  // files it writes itself.
  int dumps[2];
  if (pipe2(dumps, O_CLOEXEC) != 0) return {};
  pid_ = spawn(arguments,
               {"SUMORA_ROOT=" + root_.path(), "SUMORA_DISPLAY=script:" + scriptFile,
                "SUMORA_SESSION=" + freshSession()},
               dumps[1], work_ + "/errors.txt");
  close(dumps[1]);
  std::string output;
  char chunk[65536];
  for (ssize_t got; pid_ > 0 && (got = read(dumps[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    output.append(chunk, static_cast<size_t>(got));
  }
  close(dumps[0]);
  if (pid_ <= 0) return {};
  int status = 0;
  waitpid(pid_, &status, 0);
  finish(status);

  std::vector<dump::Json> found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '{') continue;
    std::string error;
    dump::Json one = dump::Json::parse(line, &error);
    if (one.kind == dump::Json::Kind::Object) found.push_back(std::move(one));
  }
  return found;
}

std::string ProgramRun::errors() const {
  return FreshRoot::readLinuxFile(work_ + "/errors.txt");
}

bool ProgramRun::start(const std::string& xServer, const std::string& session,
                       const std::vector<std::string>& arguments) {
  exitCode_ = -1;
  // Its errors go where the test's own go, for whoever reads a failed run.
  pid_ = spawn(arguments,
               {"SUMORA_ROOT=" + root_.path(), "SUMORA_DISPLAY=x11", "DISPLAY=" + xServer,
                "SUMORA_DUMP=" + work_ + "/dump.json",
                "SUMORA_SESSION=" + (session.empty() ? freshSession() : session)},
               -1, "");
  return pid_ > 0;
}

dump::Json ProgramRun::dump() {
  const std::string path = work_ + "/dump.json";
  unlink(path.c_str());
  if (pid_ <= 0 || kill(pid_, SIGUSR1) != 0) return dump::Json{};
  for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
    // The file appears whole (it is renamed into place) or not at all.
    if (std::ifstream file{path, std::ios::binary}) {
      std::stringstream content;
      content << file.rdbuf();
      std::string error;
      return dump::Json::parse(content.str(), &error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return dump::Json{};
}

dump::Json ProgramRun::dumpUntil(const std::function<bool(const dump::Json&)>& condition) {
  dump::Json last;
  for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
    last = dump();
    if (last.kind == dump::Json::Kind::Object && condition(last)) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return last;
}

int ProgramRun::waitForExit() {
  for (auto deadline = Clock::now() + kPatience; pid_ > 0 && Clock::now() < deadline;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      finish(status);
      return exitCode_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}
