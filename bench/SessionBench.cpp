// A message sent to another program's window and answered, next to a round trip to an X server
// on the same machine (XSync), which is what a program of the desktop pays for any question it
// asks the server. The other program is the session tests' peer; the X server is the one of
// DISPLAY, or a private Xvfb the benchmark starts.
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/session/Spawn.h"
#include "platform/user/SessionLink.h"
#include "testing/FreshDisplay.h"
#include "testing/TemporaryFolder.h"
#include "windows.h"

extern char** environ;

namespace {

bool waitForFile(const std::string& path) {
  struct stat info {};
  for (int tries = 0; tries < 500; ++tries) {
    if (stat(path.c_str(), &info) == 0) return true;
    usleep(10000);
  }
  return false;
}

// The peer program's window in a private session, started once for the whole run.
HWND peerWindow(std::string* why) {
  static HWND peer = 0;
  static std::string failure;
  if (peer || !failure.empty()) {
    *why = failure;
    return peer;
  }
  // The session's socket lives here until the run ends.
  static TemporaryFolder sessionFolder("sumora-bench-session");
  const std::string& folder = sessionFolder.path();
  std::string name = "bench-" + std::to_string(getpid());
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("SUMORA_SESSION", name.c_str(), 1);
  platform::installFreshHeadlessDisplay();
  platform::session::startService(SUMORA_SESSION_PEER_PROGRAM, "session", {{"SUMORA_SESSION", name}});
  waitForFile(folder + "/sumora/" + name + ".socket");
  HINSTANCE instance = 0, previous = 0;
  if (!platform::sessionlink::joinAtStart("session-bench", false, &instance, &previous, &failure)) return 0;
  std::string command = std::string(SUMORA_SESSION_PEER_PROGRAM) + " window PeerClass PeerCaption";
  if (WinExec(command.c_str(), SW_SHOW) < 32) failure = "the peer program did not start";
  peer = FindWindow("PeerClass", "PeerCaption");
  if (!peer && failure.empty()) failure = "the peer program's window was not found";
  *why = failure;
  return peer;
}

// An X connection: DISPLAY's, or a private Xvfb's started for the run.
::Display* xConnection() {
  static ::Display* x = nullptr;
  if (x) return x;
  const char* given = std::getenv("DISPLAY");
  if (given && *given) return x = XOpenDisplay(given);
  std::string number = std::to_string(700 + getpid() % 200);
  std::string display = ":" + number;
  char xvfb[] = "Xvfb";
  std::string arguments[] = {display, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
  char* argv[] = {xvfb,
                  arguments[0].data(),
                  arguments[1].data(),
                  arguments[2].data(),
                  arguments[3].data(),
                  arguments[4].data(),
                  arguments[5].data(),
                  nullptr};
  pid_t server = 0;
  if (posix_spawnp(&server, "Xvfb", nullptr, nullptr, argv, environ) != 0) return nullptr;
  waitForFile("/tmp/.X11-unix/X" + number);
  for (int tries = 0; tries < 100 && !x; ++tries, usleep(20000)) x = XOpenDisplay(display.c_str());
  static pid_t started = server;
  std::atexit([] { kill(started, SIGTERM); });
  return x;
}

void BM_SendMessageToAnotherProgram(benchmark::State& state) {
  std::string why;
  HWND peer = peerWindow(&why);
  if (!peer) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(peer, WM_USER + 1, 2, 3));
}
BENCHMARK(BM_SendMessageToAnotherProgram)->UseRealTime();

void BM_XServerRoundTrip(benchmark::State& state) {
  ::Display* x = xConnection();
  if (!x) {
    state.SkipWithError("no X server (set DISPLAY, or install Xvfb)");
    return;
  }
  for (auto _ : state) XSync(x, False);
}
BENCHMARK(BM_XServerRoundTrip)->UseRealTime();

}  // namespace
