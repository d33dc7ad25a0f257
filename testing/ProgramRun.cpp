/*
 * Runs a built program as a child process and turns what it writes into parsed dumps, its exit
 * status and its error text. Each way of starting goes through spawn(), which leaves the child's
 * id in pid_; finish() later stores the status and sets pid_ back to -1, so a positive pid_ means
 * a child still to be reaped. runScript() does start, reading and reaping in one call, while
 * startScripted() leaves two pipes open for feed(), awaitDumps() and awaitEnd(). A new start
 * overwrites pid_, so the earlier program has to be ended and reaped first.
 */
#include "testing/ProgramRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Bounds the polling waits below; runScript() has no limit of its own and reads until the
// program's output closes.
constexpr auto kPatience = std::chrono::seconds(10);

std::atomic<int> runNumber{0};

// The process id keeps test processes running side by side apart, the counter keeps the runs
// inside one process apart.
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

// The pointers borrow the strings' own buffers, so lines must stay alive and unchanged until
// execve has used them. The closing null is how execve finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& lines) {
  std::vector<char*> pointers;
  for (std::string& line : lines) pointers.push_back(line.data());
  pointers.push_back(nullptr);
  return pointers;
}

// An exit with 3 gives 3; a death by SIGKILL (signal 9) gives 128 + 9 = 137, as a shell reports
// it.
int statusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ProgramRun::ProgramRun(std::string program) : program(std::move(program)) {
  // The program's errors are kept in memory: on a full disk a file of them would stay empty just
  // when they tell why the program failed.
  errors_ = memfd_create("program-errors", MFD_CLOEXEC);
}

ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  endScript();
  if (output_ >= 0) close(output_);
  if (errors_ >= 0) close(errors_);
}

// Everything that allocates memory happens before fork, because the child of a process with
// several threads may find the heap locked for good. The caller gets the child's id, or -1 when
// fork failed; a program that cannot be executed shows up only later, as exit status 127.
pid_t ProgramRun::spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                        int output, bool keepErrors, int input) {
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = environmentWith(settings);
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> argv = pointersTo(command);
  std::vector<char*> envp = pointersTo(variables);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is lowered, and never above the hard one, which setrlimit would refuse.
  limit.rlim_cur = std::min(fileSizeLimit, limit.rlim_max);
  if (keepErrors && errors_ >= 0) {
    // Empties the text of the run before, so errors() tells of the latest one only. The child
    // shares this file offset, hence the step back to 0: otherwise its first write would land
    // behind a gap of zero bytes.
    if (ftruncate(errors_, 0) != 0) keepErrors = false;
    lseek(errors_, 0, SEEK_SET);
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // Only what is safe between fork and exec from here on. A test killed by its time limit takes
  // the program with it, so nothing is left running on a display nobody watches.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Had the test died between fork and prctl, the death signal would never come; a changed parent
  // id reveals that case.
  if (getppid() != parent) _exit(127);
  const int nothing = open("/dev/null", O_RDWR);
  // The copies made by dup2 lose the close-on-exec mark, so the program keeps descriptors 0 to 2
  // while the pipe ends opened with O_CLOEXEC vanish at execve.
  dup2(input >= 0 ? input : nothing, 0);
  dup2(output >= 0 ? output : nothing, 1);
  if (keepErrors && errors_ >= 0) dup2(errors_, 2);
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
  const std::string scriptFile = work_.at("script.txt");
  if (!FreshRoot::writeLinuxFile(scriptFile, script)) {
    ADD_FAILURE() << "the test cannot write its script " << scriptFile << ": " << std::strerror(errno);
    return {};
  }
  // The dumps come through a pipe, so that a file-size limit given to the program binds only the
  // files it writes itself.
  int dumps[2];
  if (pipe2(dumps, O_CLOEXEC) != 0) return {};
  pid_ = spawn(arguments,
               {"SUMORA_ROOT=" + root_.path(), "SUMORA_DISPLAY=script:" + scriptFile,
                "SUMORA_SESSION=" + freshSession()},
               dumps[1], true);
  // While this process held a writing end, read would never report the end of the output.
  close(dumps[1]);
  std::string output;
  char chunk[65536];
  // The pipe is drained before waitpid: a program with more output than the pipe holds would block
  // in its write, and waiting for its exit first would hang both.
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
    // Other text on standard output is passed over; a dump is one line that begins with a brace.
    if (line.empty() || line[0] != '{') continue;
    std::string error;
    dump::Json one = dump::Json::parse(line, &error);
    if (one.kind == dump::Json::Kind::Object) found.push_back(std::move(one));
  }
  return found;
}

std::string ProgramRun::errors() const {
  std::string text;
  char chunk[65536];
  for (off_t at = 0;;) {
    // pread takes its own position and leaves the offset shared with the program alone, so reading
    // cannot shift where the next error text is written.
    const ssize_t got = errors_ >= 0 ? pread(errors_, chunk, sizeof chunk, at) : 0;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

bool ProgramRun::start(const std::string& xServer, const std::string& session,
                       const std::vector<std::string>& arguments) {
  exitCode_ = -1;
  // Its errors go where the test's own go, for whoever reads a failed run.
  pid_ = spawn(arguments,
               {"SUMORA_ROOT=" + root_.path(), "SUMORA_DISPLAY=x11", "DISPLAY=" + xServer,
                "SUMORA_DUMP=" + work_.at("dump.json"),
                "SUMORA_SESSION=" + (session.empty() ? freshSession() : session)},
               -1, false);
  return pid_ > 0;
}

dump::Json ProgramRun::dump() {
  const std::string path = work_.at("dump.json");
  // The old dump goes before the signal is sent, so a file found afterwards can only be a new
  // answer.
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

// Every round asks for a fresh dump. The deadline is checked only between rounds, and a last
// dump() may itself wait its full ten seconds, so the whole can take about twenty.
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
    // WNOHANG gives 0 while the program still runs. If time runs out, pid_ is kept, so the
    // destructor still kills and reaps the program.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      finish(status);
      return exitCode_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool ProgramRun::startScripted(const std::string& session) {
  exitCode_ = -1;
  dumps_.clear();
  pendingOutput_.clear();
  int script[2], output[2];
  if (pipe2(script, O_CLOEXEC) != 0) return false;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(script[0]);
    close(script[1]);
    return false;
  }
  pid_ = spawn({},
               {"SUMORA_ROOT=" + root_.path(), "SUMORA_DISPLAY=script:-",
                "SUMORA_SESSION=" + (session.empty() ? freshSession() : session)},
               output[1], true, script[0]);
  close(script[0]);
  // The program must hold the only writing end, or awaitEnd() would never see the output close.
  close(output[1]);
  script_ = script[1];
  output_ = output[0];
  return pid_ > 0;
}

bool ProgramRun::startBeside(pid_t owner, const std::string& session) {
  exitCode_ = -1;
  pid_ = spawn({},
               {"SUMORA_ROOT=" + root_.path(), "SUMORA_DISPLAY=headless",
                "SUMORA_DISPLAY_OWNER=" + std::to_string(owner), "SUMORA_SESSION=" + session},
               -1, true);
  return pid_ > 0;
}

void ProgramRun::feed(const std::string& lines) {
  // A pipe may accept only part of the bytes, so the rest is offered again; an interrupted write
  // is simply repeated.
  for (size_t written = 0; script_ >= 0 && written < lines.size();) {
    ssize_t done = write(script_, lines.data() + written, lines.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    written += static_cast<size_t>(done);
  }
}

// May be called again, or with no script open: script_ is -1 after the first close, so no
// descriptor is closed twice.
void ProgramRun::endScript() {
  if (script_ >= 0) close(script_);
  script_ = -1;
}

// Makes one read at most, then moves every complete line out of pendingOutput_. A read ending in
// the middle of a dump leaves that half there until the next read brings its line feed. False
// stands for a timeout, the end of the output and a failed read alike.
bool ProgramRun::readOutput(int timeoutMs) {
  pollfd ready{output_, POLLIN, 0};
  if (output_ < 0 || poll(&ready, 1, timeoutMs) <= 0) return false;
  char chunk[65536];
  ssize_t got = read(output_, chunk, sizeof chunk);
  if (got <= 0) return false;
  pendingOutput_.append(chunk, static_cast<size_t>(got));
  for (size_t end; (end = pendingOutput_.find('\n')) != std::string::npos; pendingOutput_.erase(0, end + 1)) {
    std::string line = pendingOutput_.substr(0, end);
    std::string error;
    if (!line.empty() && line[0] == '{') dumps_.push_back(dump::Json::parse(line, &error));
  }
  return true;
}

// The count runs from startScripted(), not from the previous call: after awaitDumps(2), one more
// dump is awaited with awaitDumps(3).
bool ProgramRun::awaitDumps(size_t count) {
  const auto deadline = Clock::now() + kPatience;
  while (dumps_.size() < count) {
    // The remaining time is worked out anew each round, so output arriving in small pieces cannot
    // stretch the limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !readOutput(static_cast<int>(left))) return false;
  }
  return true;
}

bool ProgramRun::awaitEnd() {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{output_, POLLIN, 0};
    // Polling here first tells a timeout from the end: readOutput() answers false to both, but
    // once poll has reported something, its false means the output is over.
    if (output_ >= 0 && poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    if (output_ < 0 || !readOutput(0)) break;
  }
  if (output_ >= 0) close(output_);
  output_ = -1;
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
    finish(status);
  }
  return true;
}

// output_ stays open, so dumps written before the kill can still be collected with awaitEnd(). The
// exit status becomes 137 unless the program had already ended by itself.
void ProgramRun::killHard() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  finish(status);
}
