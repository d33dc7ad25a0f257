/*
 * Runs a private Xvfb process and drives it from tests. Programs are launched through one
 * fork-and-exec helper, which takes an environment rebuilt so that DISPLAY names this server, or
 * is absent for Xvfb itself. The display name is read from a pipe during start, and later spawns,
 * runs and screenshots depend on it. The server and window manager process ids are the shared
 * state: -1 means nothing to stop, so stopping twice is harmless. Screenshots and the window
 * manager check each open a short-lived X connection of their own.
 */
#include "platform/display/x11/tests/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform::x11::testing {
namespace {

// Inherited entries that extra overrides are dropped first, so a name does not appear twice: with
// extra {LANG: C}, an inherited LANG=de_DE is skipped and LANG=C appended. The inherited DISPLAY
// is always removed, even when display is empty.
std::vector<std::string> environmentWith(const std::string& display,
                                         const std::map<std::string, std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || extra.count(name)) continue;
    result.push_back(text);
  }
  if (!display.empty()) result.push_back("DISPLAY=" + display);
  for (const auto& [name, value] : extra) result.push_back(name + "=" + value);
  return result;
}

pid_t spawnWith(const std::vector<std::string>& command, const std::vector<std::string>& env, int stdoutFd,
                bool quiet) {
  // The pointer arrays borrow the strings' storage, so command and env must outlive the exec. They
  // are built before the fork, leaving the child only system calls to make.
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  // A test killed by its time limit takes its server and programs with it, so nothing is
  // left running on a display nobody watches.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent died between fork and prctl, the death signal would never arrive; the changed
  // parent id reveals that.
  if (getppid() != parent) _exit(127);
  int nothing = open("/dev/null", O_RDWR);
  dup2(nothing, 0);
  // The copy made by dup2 does not inherit close-on-exec, so a pipe end opened with O_CLOEXEC
  // still serves as the program's stdout.
  dup2(stdoutFd >= 0 ? stdoutFd : nothing, 1);
  // Xvfb reports every display number it finds taken on the way to a free one.
  if (quiet) dup2(nothing, 2);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(const std::vector<std::string>& extraArguments,
                                              std::string* error) {
  int ends[2];
  if (pipe(ends) != 0) {
    *error = "no pipe";
    return nullptr;
  }
  // Only the read end is closed on exec; Xvfb must inherit the write end, whose number is on its
  // command line.
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  // Xvfb chooses a free display number itself and writes it to this descriptor once it
  // accepts connections, so parallel tests never race for a number. Without -noreset the server
  // starts over when its last client leaves (setxkbmap, say): the keyboard layout is lost and a
  // connection opened meanwhile fails.
  std::vector<std::string> command = {"Xvfb",      "-displayfd", std::to_string(ends[1]),
                                      "-screen",   "0",          "1280x1024x24",
                                      "-nolisten", "tcp",        "-noreset"};
  command.insert(command.end(), extraArguments.begin(), extraArguments.end());
  auto server = std::unique_ptr<XvfbServer>(new XvfbServer);
  server->pid_ = spawnWith(command, environmentWith("", {}), -1, true);
  // With the parent's copy closed, the read below sees end of file if Xvfb exits early, instead of
  // waiting for the deadline.
  close(ends[1]);
  // Negative only when fork fails. A failed exec shows up later, as a closed pipe and an empty
  // number.
  if (server->pid_ < 0) {
    close(ends[0]);
    *error = "Xvfb could not be started (is the xvfb package installed?)";
    return nullptr;
  }
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Bytes are gathered up to the newline, so "99\n" gives ":99". The 200 ms poll keeps the
  // deadline checked while Xvfb is silent.
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{ends[0], POLLIN, 0};
    if (poll(&wait, 1, 200) <= 0) continue;
    char c;
    ssize_t n = read(ends[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(ends[0]);
  if (number.empty()) {
    *error = "Xvfb did not report a display number";
    // Returning here destroys server, whose destructor ends and reaps the process.
    return nullptr;
  }
  server->displayName_ = ":" + number;
  return server;
}

XvfbServer::~XvfbServer() {
  kill();
}

namespace {

// A missing property still returns Success, with a count of 0, so the count has to be tested as
// well.
bool windowManagerRuns(::Display* x) {
  Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type,
                                  &format, &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

}  // namespace

bool XvfbServer::startWindowManager(std::string* error) {
  stopWindowManager();
  // The stock configuration, whatever the user running the tests keeps in their own.
  windowManager_ = spawn({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, {});
  ::Display* x = XOpenDisplay(displayName_.c_str());
  bool running = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A failed connection or fork skips the loop and is reported as not running.
  while (x && windowManager_ > 0 && !running && std::chrono::steady_clock::now() < deadline) {
    running = windowManagerRuns(x);
    if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (x) XCloseDisplay(x);
  if (!running) *error = "openbox did not come up (is the openbox package installed?)";
  return running;
}

void XvfbServer::stopWindowManager() {
  // The guard matters beyond saving work: passing -1 to the system kill would signal every process
  // the user may signal.
  if (windowManager_ <= 0) return;
  ::kill(windowManager_, SIGKILL);
  // Reaping keeps a zombie from remaining and ensures the process is gone on return.
  waitpid(windowManager_, nullptr, 0);
  windowManager_ = -1;
}

void XvfbServer::kill() {
  // The window manager goes first, while its server still exists.
  stopWindowManager();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// The caller owns the returned process and must wait for it; the id is not kept here.
pid_t XvfbServer::spawn(const std::vector<std::string>& command,
                        const std::map<std::string, std::string>& environment) const {
  return spawnWith(command, environmentWith(displayName_, environment), -1, false);
}

int XvfbServer::run(const std::vector<std::string>& command, std::string* output,
                    const std::map<std::string, std::string>& environment) const {
  int ends[2] = {-1, -1};
  if (output && pipe2(ends, O_CLOEXEC) != 0) return -1;
  pid_t pid = spawnWith(command, environmentWith(displayName_, environment), output ? ends[1] : -1, false);
  if (output) {
    close(ends[1]);
    char buffer[4096];
    // Output is drained before waitpid, since a program that fills the pipe would block and never
    // exit. Reading lasts until every holder of the write end has closed it, including background
    // children.
    ssize_t n;
    while (pid > 0 && (n = read(ends[0], buffer, sizeof buffer)) > 0) output->append(buffer, n);
    close(ends[0]);
  }
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program that could not be executed yields 127 from the child; one ended by a signal yields
  // -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XvfbServer::saveScreenshot(const std::string& pngPath) const {
  ::Display* x = XOpenDisplay(displayName_.c_str());
  if (!x) return false;
  int screen = DefaultScreen(x);
  int width = DisplayWidth(x, screen), height = DisplayHeight(x, screen);
  XImage* image = XGetImage(x, RootWindow(x, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  bool saved = false;
  if (image) {
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < height; ++y) {
      // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x0 = 0; x0 < width; ++x0) {
        // XGetPixel hides the image's byte order and padding. The mask clears the byte RGB24
        // leaves unused: 0xFF336699 becomes 0x336699.
        row[x0] = static_cast<uint32_t>(XGetPixel(image, x0, y)) & 0xFFFFFF;
      }
    }
    // Cairo must be told that its pixels were changed directly before it reads them again.
    cairo_surface_mark_dirty(png);
    saved = cairo_surface_write_to_png(png, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(png);
    XDestroyImage(image);
  }
  XCloseDisplay(x);
  return saved;
}

void sendCloseRequest(::Display* display, ::Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &close);
  // No reply is awaited, so without the flush the request could stay in the output buffer.
  XFlush(display);
}

std::string screenshotFolder() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminating zero, hence the explicit length. /build/tests/run gives
  // /build/tests/x11-screenshots; the fallback gives ./x11-screenshots.
  std::string folder = length > 0 ? std::string(path, static_cast<size_t>(length)) : "./x";
  folder = folder.substr(0, folder.rfind('/')) + "/x11-screenshots";
  // An already existing folder makes this call fail harmlessly, and the path is returned either
  // way.
  mkdir(folder.c_str(), 0755);
  return folder;
}

}  // namespace platform::x11::testing
