// sumora_bench_xprobe: watches an X server from outside while it starts one program, so that any
// X program (ours, the cairo floor, xcalc) is measured the same way: when its window is mapped,
// when the last drawing of its first frame reached the screen (the DAMAGE extension reports every
// drawing on the root window and its inferiors), its memory a while after the start, and the CPU
// that typed keys cost it and the X server. Prints one line of name=value pairs. The server
// should show nothing else while it watches.
//
//   sumora_bench_xprobe start [--memory-at MS] -- PROGRAM ARGS...
//   sumora_bench_xprobe keys --server-pid PID --digits N [--fill N] [--clear KEYSYM] -- PROGRAM ARGS...
//   sumora_bench_xprobe run -- PROGRAM ARGS...     (no X: the CPU the program took to its end)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first frame is taken as drawn once the screen has been still this long after the map.
constexpr long QUIET_AFTER_FRAME_US = 250000;
// A key's drawing is taken as done once the screen has been still this long after it.
constexpr long QUIET_AFTER_KEY_US = 4000;
// A key that changes nothing on the screen is given up on after this long.
constexpr long KEY_TIMEOUT_US = 300000;
constexpr long START_TIMEOUT_US = 20000000;

long nowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000L + now.tv_nsec / 1000;
}

// Nanoseconds of CPU the process has run, user and system together, from the scheduler's
// own account (finer than the clock ticks of /proc/PID/stat).
long long cpuNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long running = -1;
  in >> running;
  return running;
}

// Resident and unique (private) memory in kilobytes, as /proc/PID/smaps_rollup sums them.
bool memoryKilobytes(pid_t pid, long* resident, long* unique) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  if (!in) return false;
  *resident = 0;
  *unique = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long value = 0;
    fields >> name >> value;
    if (name == "Rss:") *resident = value;
    if (name == "Private_Clean:" || name == "Private_Dirty:") *unique += value;
  }
  return *resident > 0;
}

class Probe {
 public:
  bool open() {
    x_ = XOpenDisplay(nullptr);
    if (!x_) return complain("cannot open the X display (is DISPLAY set?)");
    int error = 0;
    if (!XDamageQueryExtension(x_, &damageEvent_, &error)) return complain("the X server has no DAMAGE");
    int major = 0, minor = 0;
    if (!XTestQueryExtension(x_, &error, &error, &major, &minor))
      return complain("the X server has no XTEST");
    root_ = DefaultRootWindow(x_);
    XSelectInput(x_, root_, SubstructureNotifyMask);
    damage_ = XDamageCreate(x_, root_, XDamageReportRawRectangles);
    XSync(x_, False);
    return true;
  }

  // Starts the program and waits for its first frame. Times are from just before the fork.
  bool launch(char** argv) {
    XSync(x_, False);
    started_ = nowMicroseconds();
    pid_ = fork();
    if (pid_ < 0) return complain("fork failed");
    if (pid_ == 0) {
      close(ConnectionNumber(x_));
      execvp(argv[0], argv);
      std::fprintf(stderr, "sumora_bench_xprobe: cannot run %s\n", argv[0]);
      _exit(127);
    }
    while (!mapped_ || nowMicroseconds() - lastDamage_ < QUIET_AFTER_FRAME_US || lastDamage_ < mapped_) {
      if (nowMicroseconds() - started_ > START_TIMEOUT_US)
        return complain("no frame within the time allowed");
      if (exited()) return complain("the program ended before it drew a frame");
      waitForEvents(20);
    }
    return true;
  }

  void reportStart() {
    XWindowAttributes attributes{};
    if (window_) XGetWindowAttributes(x_, window_, &attributes);
    std::printf("start_us=%ld map_us=%ld drawn_us=%ld width=%d height=%d", mapped_ - started_,
                lastDamage_ - mapped_, lastDamage_ - started_, attributes.width, attributes.height);
  }

  void reportMemoryAt(long afterStartMs) {
    long wait = started_ + afterStartMs * 1000 - nowMicroseconds();
    if (wait > 0) usleep(static_cast<useconds_t>(wait));
    long resident = 0, unique = 0;
    if (memoryKilobytes(pid_, &resident, &unique)) std::printf(" rss_kb=%ld uss_kb=%ld", resident, unique);
  }

  // Types keysyms into the program's window one at a time, each when the last one's drawing is
  // done, so that no two keys share a paint.
  void type(const std::vector<KeySym>& keys, KeySym modifier = 0) {
    for (KeySym key : keys) {
      const long pressed = nowMicroseconds();
      const long damagedBefore = lastDamage_;
      sendKey(key, modifier);
      while (true) {
        waitForEvents(1);
        const long now = nowMicroseconds();
        if (lastDamage_ != damagedBefore && now - lastDamage_ >= QUIET_AFTER_KEY_US) break;
        if (lastDamage_ == damagedBefore && now - pressed >= KEY_TIMEOUT_US) break;
      }
    }
  }

  // Points the keyboard at the program's window.
  void focusProgram() {
    if (!window_) return;
    XWindowAttributes attributes{};
    XGetWindowAttributes(x_, window_, &attributes);
    XWarpPointer(x_, 0, window_, 0, 0, 0, 0, attributes.width / 2, attributes.height / 4);
    XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
    XSync(x_, False);
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && !exited(); ++i) usleep(10000);
    if (!exited()) kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  pid_t pid() const { return pid_; }

 private:
  bool complain(const char* what) {
    std::fprintf(stderr, "sumora_bench_xprobe: %s\n", what);
    return false;
  }

  bool exited() {
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == pid_;
  }

  void sendKey(KeySym key, KeySym modifier) {
    if (modifier) XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, modifier), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(x_, key);
    XTestFakeKeyEvent(x_, code, True, CurrentTime);
    XTestFakeKeyEvent(x_, code, False, CurrentTime);
    if (modifier) XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, modifier), False, CurrentTime);
    XFlush(x_);
  }

  void waitForEvents(int timeoutMs) {
    if (!XPending(x_)) {
      pollfd connection{ConnectionNumber(x_), POLLIN, 0};
      poll(&connection, 1, timeoutMs);
    }
    while (XPending(x_)) {
      XEvent event;
      XNextEvent(x_, &event);
      const long now = nowMicroseconds();
      if (event.type == damageEvent_ + XDamageNotify) {
        lastDamage_ = now;
      } else if (event.type == MapNotify && !event.xmap.override_redirect && !mapped_) {
        mapped_ = now;
        window_ = event.xmap.window;
      }
    }
  }

  ::Display* x_ = nullptr;
  ::Window root_ = 0;
  ::Window window_ = 0;
  Damage damage_ = 0;
  int damageEvent_ = 0;
  pid_t pid_ = 0;
  long started_ = 0;
  long mapped_ = 0;
  long lastDamage_ = 0;
};

struct Options {
  long memoryAtMs = 1000;
  pid_t serverPid = 0;
  int digits = 0;
  int fill = 0;
  KeySym clear = 0;  // typed with Control after every twelve digits; 0 for none
  KeySym clearModifier = 0;
  char** program = nullptr;
};

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--") {
      options->program = i + 1 < argc ? argv + i + 1 : nullptr;
      return options->program != nullptr;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (option == "--memory-at") {
      options->memoryAtMs = std::atol(value);
    } else if (option == "--server-pid") {
      options->serverPid = static_cast<pid_t>(std::atol(value));
    } else if (option == "--digits") {
      options->digits = std::atoi(value);
    } else if (option == "--fill") {
      options->fill = std::atoi(value);
    } else if (option == "--clear") {
      // "ctrl+l" or a keysym name such as "Delete"
      std::string name = value;
      if (name.rfind("ctrl+", 0) == 0) {
        options->clearModifier = XK_Control_L;
        name = name.substr(5);
      }
      options->clear = XStringToKeysym(name.c_str());
      if (!options->clear) return false;
    } else {
      return false;
    }
  }
  return false;
}

// The tape filled with "1+" (each '+' a tape line), then digits typed in runs of twelve with a
// clear between runs; only the digits are counted.
int measureKeys(Probe& probe, const Options& options) {
  probe.focusProgram();
  for (int i = 0; i < options.fill; ++i) probe.type({XK_1, XK_plus});
  long long programCpu = 0, serverCpu = 0;
  int typed = 0;
  const KeySym digits[] = {XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9, XK_0, XK_5, XK_7};
  while (typed < options.digits) {
    std::vector<KeySym> run;
    for (KeySym digit : digits) {
      if (typed + static_cast<int>(run.size()) >= options.digits) break;
      run.push_back(digit);
    }
    const long long programBefore = cpuNanoseconds(probe.pid());
    const long long serverBefore = cpuNanoseconds(options.serverPid);
    probe.type(run);
    programCpu += cpuNanoseconds(probe.pid()) - programBefore;
    serverCpu += cpuNanoseconds(options.serverPid) - serverBefore;
    typed += static_cast<int>(run.size());
    if (options.clear) probe.type({options.clear}, options.clearModifier);
  }
  std::printf(" digits=%d program_us_per_key=%.1f server_us_per_key=%.1f", typed,
              static_cast<double>(programCpu) / 1000.0 / typed,
              static_cast<double>(serverCpu) / 1000.0 / typed);
  return 0;
}

// A program that needs no X server (the calculator under the script display), run to its end.
int measureRun(char** program) {
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(program[0], program);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "sumora_bench_xprobe: %s did not end well\n", program[0]);
    return 1;
  }
  const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
                   usage.ru_stime.tv_usec;
  std::printf("cpu_us=%ld\n", cpu);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: sumora_bench_xprobe start [--memory-at MS] -- PROGRAM ARGS...\n"
               "       sumora_bench_xprobe keys --server-pid PID --digits N [--fill N] [--clear KEY] -- "
               "PROGRAM ARGS...\n"
               "       sumora_bench_xprobe run -- PROGRAM ARGS...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc < 3 || !parseOptions(argc, argv, &options)) return usage();
  const std::string mode = argv[1];
  if (mode == "run") return measureRun(options.program);
  if (mode != "start" && mode != "keys") return usage();
  if (mode == "keys" && (options.serverPid <= 0 || options.digits <= 0)) return usage();
  Probe probe;
  if (!probe.open()) return 1;
  if (!probe.launch(options.program)) {
    probe.stop();
    return 1;
  }
  probe.reportStart();
  int result = 0;
  if (mode == "start") {
    probe.reportMemoryAt(options.memoryAtMs);
  } else {
    result = measureKeys(probe, options);
  }
  std::printf("\n");
  probe.stop();
  return result;
}
