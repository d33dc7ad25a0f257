// One whole program running on a private Xvfb with the X display, as a user would run it: the
// program runner of the test support starts it and reads its dumps; the test types and clicks
// through xdotool and finds what to click by looking at the screen.
#pragma once

// GoogleTest before Xlib: Xlib's None and Bool macros would rewrite GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/x11/tests/XvfbServer.h"
#include "testing/DumpJson.h"
#include "testing/ProgramRun.h"

namespace platform::x11::testing {

using dump::Json;

// A stretch of pixels along one line of a window, [first, last].
struct PixelRun {
  int first = 0;
  int last = 0;
  int middle() const { return (first + last) / 2; }
};

class DesktopProgram {
 public:
  DesktopProgram(const XvfbServer& server, std::string program);
  ~DesktopProgram();

  // Puts a file into the program's fresh SUMORA_ROOT before start().
  void writeRootFile(const std::string& relativePath, const std::string& content);
  bool rootFileExists(const std::string& relativePath) const;
  bool start();
  // Starts it in the named session (programs that are to meet) with its command line.
  bool startInSession(const std::string& session, const std::vector<std::string>& arguments = {});
  pid_t pid() const { return run_.pid(); }

  // The windows' dump as the program writes it on SIGUSR1; null when none came.
  Json dump() { return run_.dump(); }
  // Dumps until the condition holds (a program needs a moment for what the server sent it);
  // the last dump either way. The limit only keeps a broken case from hanging.
  Json dumpUntil(const std::function<bool(const Json&)>& condition) { return run_.dumpUntil(condition); }
  // The top-level window of this class in the dump once the condition holds for it; else the
  // last one seen.
  Json windowUntil(const std::string& className, const std::function<bool(const Json&)>& condition);
  // Starts the program and waits until its window of this title and class is on the screen,
  // has the X focus (keys typed before would go to nobody) and is active in the program; the
  // window, or 0 and why not.
  ::Window startUntilActive(const std::string& title, const std::string& className, std::string* why);
  // Waits for the program to end; its exit status, or -1 when it did not end.
  int waitForExit() { return run_.waitForExit(); }

  // The viewable X window with this title (override-redirect menus have none: "" finds the
  // most recently mapped unnamed window); 0 until there is one.
  ::Window findWindow(const std::string& title, bool unmanaged = false);
  // Once the window is viewable, waits for one dump, so that the program has handled its
  // mapping and painted it (a menu then also holds the pointer).
  ::Window waitForWindow(const std::string& title, bool unmanaged = false);
  bool waitUntilGone(::Window window);
  // Waits until the server's input focus is on the window, where typed keys then go.
  bool waitForFocus(::Window window);
  // Waits until the window is viewable on the server.
  bool waitUntilViewable(::Window window);

  // Runs of pixels along row y (or column x) of window whose colour passes the test, with gaps
  // of at most joinGap pixels joined.
  std::vector<PixelRun> rowRuns(::Window window, int y, const std::function<bool(unsigned long)>& ink,
                                int joinGap);
  std::vector<PixelRun> columnRuns(::Window window, int x, int fromY, int toY,
                                   const std::function<bool(unsigned long)>& ink, int joinGap);
  // Rows (of the window's middle columns) that hold anything but white, as bands: the lines of
  // a menu, one band per item or separator.
  std::vector<PixelRun> inkBands(::Window window);
  void windowSize(::Window window, int* width, int* height, int* x = nullptr, int* y = nullptr);

  int xdotool(const std::vector<std::string>& arguments);
  void clickAt(::Window window, int x, int y, int button = 1);
  // What a window manager sends when the user clicks the close box.
  void askToClose(::Window window);

  ::Display* x() const { return probe_; }

 private:
  const XvfbServer& server_;
  ProgramRun run_;
  ::Display* probe_ = nullptr;
};

// Reading the calculator's dump.
const Json* mainWindowIn(const Json& dump, const std::string& className);
std::string entryLineOf(const Json& calculator);
std::vector<std::string> tapeLinesOf(const Json& calculator, bool visibleOnly = false);
// The menu item with this id anywhere in the window's menu; null when there is none.
const Json* menuItem(const Json& window, int id);
// True when some child dialog of the window holds a button with this id.
bool hasBarButton(const Json& window, int id);

bool isWhite(unsigned long pixel);

}  // namespace platform::x11::testing
