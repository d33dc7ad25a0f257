#include "platform/display/x11/tests/DesktopProgram.h"

#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace platform::x11::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// Windows of the program come and go while the test looks at them; asking about one that has
// just gone is no failure of the test (Xlib's default would end the process).
int ignoreProtocolError(::Display*, XErrorEvent*) {
  return 0;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace

DesktopProgram::DesktopProgram(const XvfbServer& server, std::string program)
    : server_(server), run_(std::move(program)) {
  XSetErrorHandler(ignoreProtocolError);
  // A loaded machine can refuse a connection for a moment even after the server said it is
  // ready; ask again rather than fail the test on it.
  auto deadline = Clock::now() + kPatience;
  while (!(probe_ = XOpenDisplay(server_.displayName().c_str())) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

DesktopProgram::~DesktopProgram() {
  if (probe_) XCloseDisplay(probe_);
}

void DesktopProgram::writeRootFile(const std::string& relativePath, const std::string& content) {
  run_.root().writeFile(relativePath, content);
}

bool DesktopProgram::rootFileExists(const std::string& relativePath) const {
  return run_.root().exists(relativePath);
}

bool DesktopProgram::start() {
  return startInSession("");
}

bool DesktopProgram::startInSession(const std::string& session, const std::vector<std::string>& arguments) {
  // Every question the tests ask of the server goes through the probe connection.
  return probe_ && run_.start(server_.displayName(), session, arguments);
}

namespace {

// The viewable window with this title among parent's children, or inside the frames a window
// manager put around them; the front-most when several have it.
::Window findIn(::Display* x, ::Window parent, const std::string& title, bool unmanaged, int depth) {
  ::Window rootReturn, parentReturn, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (!XQueryTree(x, parent, &rootReturn, &parentReturn, &children, &count)) return 0;
  // Children come bottom to top: the last match is the front-most.
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    char* name = nullptr;
    bool named = false;
    std::string windowTitle;
    if (XFetchName(x, children[i], &name) && name) {
      windowTitle = name;
      named = true;
      XFree(name);
    }
    if ((attributes.override_redirect != 0) == unmanaged && windowTitle == title && (named || depth == 0)) {
      found = children[i];
    } else if (depth < 2 && !attributes.override_redirect && !named) {
      if (::Window inner = findIn(x, children[i], title, unmanaged, depth + 1)) found = inner;
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

::Window DesktopProgram::findWindow(const std::string& title, bool unmanaged) {
  if (!probe_) return 0;
  XSync(probe_, False);
  return findIn(probe_, DefaultRootWindow(probe_), title, unmanaged, 0);
}

::Window DesktopProgram::waitForWindow(const std::string& title, bool unmanaged) {
  auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    if (::Window w = findWindow(title, unmanaged)) {
      // A window the program has just mapped may not be painted yet. The program answers a
      // dump only after it has read what the server sent before the request (the map among
      // it) and emptied its queue, paints included.
      if (pid() > 0) dump();
      return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

bool DesktopProgram::waitUntilGone(::Window window) {
  auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    XWindowAttributes attributes{};
    XSync(probe_, False);
    if (!XGetWindowAttributes(probe_, window, &attributes) || attributes.map_state != IsViewable) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool DesktopProgram::waitForFocus(::Window window) {
  auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(probe_, &focus, &revert);
    if (focus == window) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool DesktopProgram::waitUntilViewable(::Window window) {
  auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    XWindowAttributes attributes{};
    XSync(probe_, False);
    if (XGetWindowAttributes(probe_, window, &attributes) && attributes.map_state == IsViewable) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void DesktopProgram::windowSize(::Window window, int* width, int* height, int* x, int* y) {
  ::Window rootReturn, child;
  int wx = 0, wy = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  XGetGeometry(probe_, window, &rootReturn, &wx, &wy, &w, &h, &border, &depth);
  XTranslateCoordinates(probe_, window, rootReturn, 0, 0, &wx, &wy, &child);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  if (x) *x = wx;
  if (y) *y = wy;
}

namespace {

std::vector<PixelRun> runsOf(const std::vector<bool>& inked, int offset, int joinGap) {
  std::vector<PixelRun> runs;
  for (int i = 0; i < static_cast<int>(inked.size()); ++i) {
    if (!inked[static_cast<size_t>(i)]) continue;
    if (!runs.empty() && i + offset - runs.back().last <= joinGap + 1) {
      runs.back().last = i + offset;
    } else {
      runs.push_back(PixelRun{i + offset, i + offset});
    }
  }
  return runs;
}

}  // namespace

std::vector<PixelRun> DesktopProgram::rowRuns(::Window window, int y,
                                              const std::function<bool(unsigned long)>& ink, int joinGap) {
  int width = 0, height = 0;
  windowSize(window, &width, &height);
  XImage* image = XGetImage(probe_, window, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<bool> inked(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) inked[static_cast<size_t>(x)] = ink(XGetPixel(image, x, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return runsOf(inked, 0, joinGap);
}

std::vector<PixelRun> DesktopProgram::columnRuns(::Window window, int x, int fromY, int toY,
                                                 const std::function<bool(unsigned long)>& ink, int joinGap) {
  if (toY <= fromY) return {};
  XImage* image =
      XGetImage(probe_, window, x, fromY, 1, static_cast<unsigned>(toY - fromY), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<bool> inked(static_cast<size_t>(toY - fromY));
  for (int y = 0; y < toY - fromY; ++y)
    inked[static_cast<size_t>(y)] = ink(XGetPixel(image, 0, y) & 0xFFFFFF);
  XDestroyImage(image);
  return runsOf(inked, fromY, joinGap);
}

std::vector<PixelRun> DesktopProgram::inkBands(::Window window) {
  int width = 0, height = 0;
  windowSize(window, &width, &height);
  // Inside the popup's border and shadow; rows with ink in any column of that part.
  int left = 4, right = width - 8, top = 3, bottom = height - 5;
  if (right <= left || bottom <= top) return {};
  XImage* image = XGetImage(probe_, window, left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<bool> inked(static_cast<size_t>(bottom - top));
  for (int y = 0; y < bottom - top; ++y) {
    for (int x = 0; x < right - left && !inked[static_cast<size_t>(y)]; ++x) {
      inked[static_cast<size_t>(y)] = !isWhite(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  // Letters such as 'i' leave a gap of a row or two inside one line of text.
  return runsOf(inked, top, 2);
}

int DesktopProgram::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return server_.run(command);
}

void DesktopProgram::clickAt(::Window window, int x, int y, int button) {
  xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click",
           std::to_string(button)});
}

void DesktopProgram::askToClose(::Window window) {
  sendCloseRequest(probe_, window);
}

bool isWhite(unsigned long pixel) {
  return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

Json DesktopProgram::windowUntil(const std::string& className,
                                 const std::function<bool(const Json&)>& condition) {
  Json found;
  dumpUntil([&](const Json& dump) {
    const Json* window = mainWindowIn(dump, className);
    if (!window) return false;
    found = *window;
    return condition(found);
  });
  return found;
}

::Window DesktopProgram::startUntilActive(const std::string& title, const std::string& className,
                                          std::string* why) {
  auto refuse = [why](const char* reason) -> ::Window {
    *why = reason;
    return 0;
  };
  if (!start()) return refuse("the program could not be started");
  ::Window window = waitForWindow(title);
  if (!window) return refuse("the program's window never appeared");
  if (!waitForFocus(window)) return refuse("the program's window never got the focus");
  if (!windowUntil(className, [](const Json& w) { return w["active"].boolean; })["active"].boolean)
    return refuse("the program's window never became active");
  return window;
}

const Json* mainWindowIn(const Json& dump, const std::string& className) {
  for (const Json& window : dump["windows"].items) {
    if (window["class"].text == className) return &window;
  }
  return nullptr;
}

std::string entryLineOf(const Json& calculator) {
  // The entry line is a black frame with a right-aligned text window inside it; the order the
  // two come in the dump is the z-order, which the test must not depend on. The kind of a static
  // is the low four bits of its style (2 is right-aligned text); the Windows headers stay out of
  // this file because they clash with Xlib's names.
  constexpr unsigned staticKindBits = 0x0F, rightAlignedText = 0x02;
  for (const Json& child : calculator["children"].items) {
    if (child["class"].text == "Static" &&
        (static_cast<unsigned>(child["style"].number) & staticKindBits) == rightAlignedText)
      return child["text"].text;
  }
  return "(no entry line)";
}

std::vector<std::string> tapeLinesOf(const Json& calculator, bool visibleOnly) {
  std::vector<std::string> lines;
  for (const Json& child : calculator["children"].items) {
    if (child["class"].text != "ListBox") continue;
    for (const Json& item : child["items"].items) {
      if (visibleOnly && !item["visible"].boolean) continue;
      std::string line;
      for (const Json& run : item["runs"].items) line += run["text"].text;
      lines.push_back(trimmed(line));
    }
  }
  return lines;
}

namespace {

const Json* findItem(const Json& items, int id) {
  for (const Json& item : items.items) {
    if (item["id"].kind == Json::Kind::Number && item["id"].integer() == id) return &item;
    if (const Json* inner = findItem(item["items"], id)) return inner;
  }
  return nullptr;
}

bool findButton(const Json& window, int id) {
  for (const Json& child : window["children"].items) {
    if (child["class"].text == "Button" && child["id"].integer() == id) return true;
    if (findButton(child, id)) return true;
  }
  return false;
}

}  // namespace

const Json* menuItem(const Json& window, int id) {
  return findItem(window["menu"], id);
}

bool hasBarButton(const Json& window, int id) {
  for (const Json& child : window["children"].items) {
    if (child["class"].text == "#32770" && findButton(child, id)) return true;
  }
  return false;
}

}  // namespace platform::x11::testing
