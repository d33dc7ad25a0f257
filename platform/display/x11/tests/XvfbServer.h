// A private X server for the desktop tests: Xvfb on a display number it picks itself, with
// helpers to run X tools (xdotool, setxkbmap) against it and to save what its screen shows.
// Never touches the developer's own display.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11::testing {

class XvfbServer {
 public:
  // Starts Xvfb with a 1280x1024x24 screen and the extra arguments; null and a reason when
  // it does not come up.
  static std::unique_ptr<XvfbServer> start(const std::vector<std::string>& extraArguments,
                                           std::string* error);
  ~XvfbServer();

  const std::string& displayName() const { return displayName_; }
  // Ends the server at once (as a crash would), before the destructor.
  void kill();

  // Runs a program with DISPLAY set to this server and the given variables added; returns its
  // exit status (-1 when it could not run) and, when asked, what it printed.
  int run(const std::vector<std::string>& command, std::string* output = nullptr,
          const std::map<std::string, std::string>& environment = {}) const;
  // Starts a program in the background the same way; its process id, or -1.
  pid_t spawn(const std::vector<std::string>& command,
              const std::map<std::string, std::string>& environment) const;

  // Writes the whole screen as a PNG file; false when it could not.
  bool saveScreenshot(const std::string& pngPath) const;

  // Starts openbox, a window manager of the freedesktop hints, with its stock configuration
  // and waits until it manages the screen; false and a reason when it does not come up.
  bool startWindowManager(std::string* error);
  // Ends it as a crash would; the windows it framed go back to the bare server.
  void stopWindowManager();

 private:
  XvfbServer() = default;
  pid_t pid_ = -1;
  pid_t windowManager_ = -1;
  std::string displayName_;
};

// What a window manager sends when its close button is pressed (WM_DELETE_WINDOW), from the
// connection given.
void sendCloseRequest(::Display* display, ::Window window);

// A folder beside the test program for what a person may want to look at afterwards.
std::string screenshotFolder();

}  // namespace platform::x11::testing
