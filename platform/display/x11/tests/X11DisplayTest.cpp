// The X display on a private Xvfb server, driven by xdotool: real key and mouse events go
// through the server, the keyboard layout and the input method, and come out as the events
// the window manager core receives. No window manager runs, so frame changes are the plain
// configure requests that any client (xdotool here) makes.
// GoogleTest before Xlib: Xlib's None and Bool macros would rewrite GoogleTest's names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/XvfbServer.h"

namespace platform::x11::testing {
namespace {

using ::testing::ElementsAreArray;

// What the core would have received, one line per event.
class RecordingEvents : public DisplayEvents {
 public:
  std::vector<std::string> log;
  std::function<void(HWND, const RECT&)> onFrame;
  Display* display = nullptr;
  std::vector<DWORD> mouseTimes;  // the display's clock as each mouse event arrived

  void keyEvent(HWND, bool down, UINT virtualKey, bool altDown) override {
    log.push_back(format("key %s %02X%s", down ? "down" : "up", virtualKey, altDown ? " alt" : ""));
  }
  void charEvent(HWND, BYTE character, bool altDown) override {
    log.push_back(format("char %02X%s", character, altDown ? " alt" : ""));
  }
  void mouseEvent(HWND, UINT message, POINT where, UINT keyState) override {
    if (display) mouseTimes.push_back(display->now());
    log.push_back(format("mouse %04X %d,%d %08X", message, where.x, where.y, keyState));
  }
  void focusEvent(HWND window, bool gained) override {
    log.push_back(format("focus %s %X", gained ? "in" : "out", window));
  }
  void frameEvent(HWND window, const RECT& frame) override {
    log.push_back(format("frame %d,%d,%d,%d", frame.left, frame.top, frame.right, frame.bottom));
    if (onFrame) onFrame(window, frame);
  }
  void closeEvent(HWND) override { log.push_back("close"); }
  void exposeEvent(HWND window, const RECT& area) override {
    log.push_back(format("expose %d,%d,%d,%d", area.left, area.top, area.right, area.bottom));
    if (onExpose) onExpose(window, area);
  }
  std::function<void(HWND, const RECT&)> onExpose;

  // The lines of one kind ("key", "char", "mouse"...), in order.
  std::vector<std::string> only(const std::string& kind) const {
    std::vector<std::string> lines;
    for (const std::string& line : log) {
      if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

 private:
  template <typename... Args>
  static std::string format(const char* pattern, Args... args) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
  }
};

constexpr HWND kMain = 0x101;
constexpr HWND kDialog = 0x102;
constexpr HWND kMenu = 0x103;

// A calculator-like window: fixed width, height bounded below, frame of the default metrics.
TopLevelWindow mainWindow(const FrameMetrics& m) {
  TopLevelWindow w;
  w.handle = kMain;
  w.kind = TopLevelKind::Normal;
  w.title = "Maevo's Sumora";
  w.className = "Sumora";
  w.frame = RECT{100, 80, 100 + 240, 80 + 300};
  w.surface = RECT{m.frameWidth, m.frameWidth + m.captionHeight, 240 - m.frameWidth, 300 - m.frameWidth};
  w.visible = true;
  w.resizable = true;
  w.minTrack = POINT{240, 120};
  w.maxTrack = POINT{240, 1000};
  return w;
}

class X11DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { startServer({}); }

  void startServer(const std::vector<std::string>& arguments) {
    display_.reset();
    if (probe_) XCloseDisplay(probe_);
    probe_ = nullptr;
    std::string error;
    server_ = XvfbServer::start(arguments, &error);
    ASSERT_TRUE(server_) << error;
    setenv("DISPLAY", server_->displayName().c_str(), 1);
    display_ = createX11Display(&error);
    ASSERT_TRUE(display_) << error;
    probe_ = XOpenDisplay(server_->displayName().c_str());
    ASSERT_TRUE(probe_);
  }

  void TearDown() override {
    display_.reset();
    if (probe_) XCloseDisplay(probe_);
    unsetenv("DISPLAY");
  }

  // Delivers events until the condition holds; false when it never did (5 s is far beyond
  // any real delay: the limit only keeps a broken case from hanging the suite). Flushes first,
  // as the core does each time before it waits.
  bool pumpUntil(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      display_->flush();
      display_->pumpEvents(events_, 20);
      XSync(probe_, False);
      if (condition()) return true;
    }
    return false;
  }
  // Waits for a condition that needs no display.
  static bool pumpUntilTrue(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Delivers whatever arrives within a short while (for checks that nothing more comes).
  void pumpFor(int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // At least once, however late this process gets to run.
    do {
      display_->flush();
      display_->pumpEvents(events_, 10);
    } while (std::chrono::steady_clock::now() < deadline);
  }

  // The X window the display made, found by the title it carries.
  ::Window findWindow(const std::string& title) {
    ::Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    XQueryTree(probe_, DefaultRootWindow(probe_), &rootReturn, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(probe_, children[i], &name) && name) {
        if (title == name) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }

  bool viewable(::Window w) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(probe_, w, &attributes) && attributes.map_state == IsViewable;
  }

  // Shows the main window and gives it the focus, as the core does for a new main window.
  ::Window showMain() {
    TopLevelWindow w = mainWindow(display_->frameMetrics());
    display_->windowCreated(w);
    display_->activate(kMain);
    ::Window xid = 0;
    EXPECT_TRUE(pumpUntil([&] { return (xid = findWindow(w.title)) != 0 && viewable(xid); }));
    EXPECT_TRUE(pumpUntil([&] { return !events_.only("focus").empty(); }));
    events_.log.clear();
    return xid;
  }

  std::string property(::Window w, const char* name, std::string* typeName = nullptr) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(probe_, w, XInternAtom(probe_, name, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8) {
      value.assign(reinterpret_cast<char*>(data), count);
    }
    if (typeName) {
      char* typeText = type ? XGetAtomName(probe_, type) : nullptr;
      *typeName = typeText ? typeText : "";
      if (typeText) XFree(typeText);
    }
    if (data) XFree(data);
    return value;
  }

  std::vector<long> cardinals(::Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(probe_, w, XInternAtom(probe_, name, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const long* items = reinterpret_cast<long*>(data);
      values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
  }

  unsigned long pixelAt(::Window w, int x, int y) {
    XImage* image = XGetImage(probe_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xDEADBEEF;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  int xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return server_->run(command);
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<Display> display_;
  ::Display* probe_ = nullptr;
  RecordingEvents events_;
};

cairo_surface_t* filledImage(int width, int height, double r, double g, double b) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  return image;
}

TEST_F(X11DisplayTest, WindowStandsWhereTheProgramPutItWithItsNamesAndLimits) {
  FrameMetrics m = display_->frameMetrics();
  ::Window xid = showMain();
  ASSERT_NE(xid, 0u);

  ::Window rootReturn;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, borderWidth = 0, depth = 0;
  XGetGeometry(probe_, xid, &rootReturn, &x, &y, &width, &height, &borderWidth, &depth);
  EXPECT_EQ(x, 100 + m.frameWidth);
  EXPECT_EQ(y, 80 + m.frameWidth + m.captionHeight);
  EXPECT_EQ(static_cast<int>(width), 240 - 2 * m.frameWidth);

  std::string type;
  EXPECT_EQ(property(xid, "_NET_WM_NAME", &type), "Maevo's Sumora");
  EXPECT_EQ(type, "UTF8_STRING");
  XClassHint classHint{};
  ASSERT_TRUE(XGetClassHint(probe_, xid, &classHint));
  EXPECT_STREQ(classHint.res_class, "Sumora");
  EXPECT_STREQ(classHint.res_name, "platform_display_x11_tests");
  XFree(classHint.res_name);
  XFree(classHint.res_class);

  // The width is fixed, the height bounded below by the outer minimum less the frame.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe_, xid, &hints, &supplied));
  EXPECT_TRUE(hints.flags & USPosition);
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(hints.min_width, 240 - 2 * m.frameWidth);
  EXPECT_EQ(hints.max_width, 240 - 2 * m.frameWidth);
  EXPECT_EQ(hints.min_height, 120 - (2 * m.frameWidth + m.captionHeight));

  Atom* protocols = nullptr;
  int protocolCount = 0;
  ASSERT_TRUE(XGetWMProtocols(probe_, xid, &protocols, &protocolCount));
  std::vector<Atom> listed(protocols, protocols + protocolCount);
  XFree(protocols);
  EXPECT_NE(std::find(listed.begin(), listed.end(), XInternAtom(probe_, "WM_DELETE_WINDOW", False)),
            listed.end());
}

TEST_F(X11DisplayTest, TitlesOutsideLatin1StayReadable) {
  struct Row {
    const char* title;   // UTF-8, as the core gives it
    const char* wmName;  // the old property's bytes
    const char* wmNameType;
  } rows[] = {
      {"Caf\xC3\xA9 Sumora", "Caf\xE9 Sumora", "STRING"},
      {"Tape \xE2\x82\xAC", "Tape \xE2\x82\xAC", "UTF8_STRING"},
  };
  TopLevelWindow w = mainWindow(display_->frameMetrics());
  display_->windowCreated(w);
  ::Window xid = 0;
  ASSERT_TRUE(pumpUntil([&] { return (xid = findWindow(w.title)) != 0; }));
  for (const Row& row : rows) {
    w.title = row.title;
    display_->windowChanged(w);
    // The display's requests travel on its own connection: the server may not have read them
    // yet when this connection asks, so wait (bounded) for the new title to arrive.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      XSync(probe_, False);
    } while (property(xid, "_NET_WM_NAME") != row.title && std::chrono::steady_clock::now() < deadline);
    std::string type;
    EXPECT_EQ(property(xid, "WM_NAME", &type), row.wmName) << row.title;
    EXPECT_EQ(type, row.wmNameType) << row.title;
    EXPECT_EQ(property(xid, "_NET_WM_NAME"), row.title);
  }
}

TEST_F(X11DisplayTest, DialogsAreTransientMenusUnmanagedAndTopmostIsAbove) {
  FrameMetrics m = display_->frameMetrics();
  ::Window main = showMain();
  ASSERT_EQ(xdotool({"mousemove", "--window", std::to_string(main), "5", "5", "click", "1"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return events_.only("mouse").size() >= 2; }));
  TopLevelWindow dialog = mainWindow(m);
  dialog.handle = kDialog;
  dialog.owner = kMain;
  dialog.kind = TopLevelKind::Dialog;
  dialog.title = "Error";
  dialog.resizable = false;
  dialog.topmost = true;
  display_->windowCreated(dialog);
  TopLevelWindow menu = mainWindow(m);
  menu.handle = kMenu;
  menu.owner = kMain;
  menu.kind = TopLevelKind::Popup;
  menu.title = "menu";
  menu.surface = RECT{0, 0, 240, 300};
  display_->windowCreated(menu);
  ::Window dialogX = 0, menuX = 0;
  ASSERT_TRUE(pumpUntil([&] {
    dialogX = findWindow("Error");
    menuX = findWindow("menu");
    return dialogX && menuX && viewable(dialogX) && viewable(menuX);
  }));

  EXPECT_TRUE(cardinals(main, "_NET_WM_USER_TIME").empty()) << "no input before the main window";
  EXPECT_EQ(cardinals(dialogX, "_NET_WM_USER_TIME").size(), 1u)
      << "the dialog follows the user's click, so a window manager may give it the focus";
  ::Window transientFor = 0;
  ASSERT_TRUE(XGetTransientForHint(probe_, dialogX, &transientFor));
  EXPECT_EQ(transientFor, main);
  Atom above = XInternAtom(probe_, "_NET_WM_STATE_ABOVE", False);
  EXPECT_EQ(cardinals(dialogX, "_NET_WM_STATE"), std::vector<long>{static_cast<long>(above)});
  Atom dialogType = XInternAtom(probe_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  EXPECT_EQ(cardinals(dialogX, "_NET_WM_WINDOW_TYPE"), std::vector<long>{static_cast<long>(dialogType)});
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(probe_, dialogX, &hints, &supplied);
  EXPECT_EQ(hints.min_width, hints.max_width) << "a dialog without a sizing frame keeps its size";

  XWindowAttributes attributes{};
  XGetWindowAttributes(probe_, menuX, &attributes);
  EXPECT_TRUE(attributes.override_redirect);
  XGetWindowAttributes(probe_, dialogX, &attributes);
  EXPECT_FALSE(attributes.override_redirect);

  // Hidden windows leave the screen; destroyed ones are gone.
  menu.visible = false;
  display_->windowChanged(menu);
  EXPECT_TRUE(pumpUntil([&] { return !viewable(menuX); }));
  display_->windowDestroyed(kDialog);
  EXPECT_TRUE(pumpUntil([&] { return findWindow("Error") == 0; }));
}

TEST_F(X11DisplayTest, PresentCopiesOnlyTheDirtyPartAndExposuresAskTheCoreAgain) {
  FrameMetrics m = display_->frameMetrics();
  ::Window xid = showMain();
  TopLevelWindow w = mainWindow(m);
  int width = w.surface.right - w.surface.left, height = w.surface.bottom - w.surface.top;

  // The core's image of the window: red, then a green square drawn into it and presented alone.
  cairo_surface_t* picture = filledImage(width, height, 1, 0, 0);
  display_->present(kMain, picture, RECT{0, 0, width, height});
  cairo_t* cr = cairo_create(picture);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_rectangle(cr, 10, 10, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture);
  display_->present(kMain, picture, RECT{10, 10, 20, 20});
  // The display's connection is not the probe's: the server may answer the probe first.
  EXPECT_TRUE(pumpUntil([&] { return pixelAt(xid, 15, 15) == 0x00FF00u; }));
  EXPECT_EQ(pixelAt(xid, 5, 5), 0xFF0000u) << "outside the dirty part nothing changes";
  EXPECT_EQ(pixelAt(xid, 25, 15), 0xFF0000u);

  // A window of another client covers ours and goes away: the server has nothing to show
  // there (no background), and the display keeps no copy, so the core is asked for the part
  // and presents it again from its image.
  events_.log.clear();
  events_.onExpose = [&](HWND window, const RECT& area) { display_->present(window, picture, area); };
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0x0000FF;
  attributes.override_redirect = True;
  ::Window cover = XCreateWindow(probe_, DefaultRootWindow(probe_), 100, 100, 200, 200, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(probe_, cover);
  XSync(probe_, False);
  XDestroyWindow(probe_, cover);
  XSync(probe_, False);
  EXPECT_TRUE(pumpUntil([&] { return pixelAt(xid, 30, 30) == 0xFF0000u; }));
  EXPECT_EQ(pixelAt(xid, 15, 15), 0x00FF00u);
  EXPECT_FALSE(events_.only("expose").empty());
  events_.onExpose = nullptr;

  // A window grown before the core drew it at its new size: white beyond the core's image.
  cairo_surface_t* small = filledImage(20, 20, 1, 0, 0);
  display_->present(kMain, small, RECT{0, 0, 40, 40});
  EXPECT_TRUE(pumpUntil([&] { return pixelAt(xid, 30, 30) == 0xFFFFFFu; }));
  EXPECT_EQ(pixelAt(xid, 15, 15), 0xFF0000u);
  EXPECT_EQ(pixelAt(xid, 30, 5), 0xFFFFFFu);
  cairo_surface_destroy(small);

  server_->saveScreenshot(screenshotFolder() + "/present.png");
  cairo_surface_destroy(picture);
}

TEST_F(X11DisplayTest, KeysArriveAsVirtualKeysAndCodePageCharacters) {
  struct Row {
    std::vector<std::string> xdotool;
    std::vector<std::string> keys;  // the key downs, in order
    std::vector<std::string> chars;
  } rows[] = {
      {{"type", "a1"}, {"key down 41", "key down 31"}, {"char 61", "char 31"}},
      {{"key", "shift+a"}, {"key down 10", "key down 41"}, {"char 41"}},
      {{"key", "Return", "Escape", "Tab", "BackSpace"},
       {"key down 0D", "key down 1B", "key down 09", "key down 08"},
       {"char 0D", "char 1B", "char 09", "char 08"}},
      // Keys without characters, though Xlib gives Delete one.
      {{"key", "Delete", "Home", "End", "Prior", "Next", "Insert", "Left", "Up", "Right", "Down", "F1",
        "F12"},
       {"key down 2E", "key down 24", "key down 23", "key down 21", "key down 22", "key down 2D",
        "key down 25", "key down 26", "key down 27", "key down 28", "key down 70", "key down 7B"},
       {}},
      {{"key", "KP_Add", "KP_Multiply", "KP_Enter"},
       {"key down 6B", "key down 6A", "key down 0D"},
       {"char 2B", "char 2A", "char 0D"}},
      {{"key", "alt+f"}, {"key down 12 alt", "key down 46 alt"}, {"char 66 alt"}},
      {{"key", "ctrl+c"}, {"key down 11", "key down 43"}, {"char 03"}},
  };
  showMain();
  for (const Row& row : rows) {
    events_.log.clear();
    std::vector<std::string> command = {"key", "--clearmodifiers"};
    if (row.xdotool[0] == "type") command = {"type"};
    command.insert(command.end(), row.xdotool.begin() + 1, row.xdotool.end());
    ASSERT_EQ(xdotool(command), 0);
    size_t ups = row.keys.size();
    ASSERT_TRUE(pumpUntil([&] {
      size_t seen = 0;
      for (const std::string& line : events_.only("key")) seen += line.rfind("key up", 0) == 0;
      return seen >= ups;
    })) << row.xdotool[1];
    std::vector<std::string> downs;
    for (const std::string& line : events_.only("key")) {
      if (line.rfind("key down", 0) == 0) downs.push_back(line);
    }
    EXPECT_THAT(downs, ElementsAreArray(row.keys)) << row.xdotool[1];
    EXPECT_THAT(events_.only("char"), ElementsAreArray(row.chars)) << row.xdotool[1];
  }
}

TEST_F(X11DisplayTest, TheKeyboardLayoutAndDeadKeysDecideTheCharacters) {
  ASSERT_EQ(server_->run({"setxkbmap", "-layout", "de", "-option", "compose:ralt"}), 0);
  showMain();
  // On a German layout 'z' lies where a US keyboard has 'y', the decimal comma is a key of its
  // own, and the accents are dead keys that combine with the next letter.
  ASSERT_EQ(xdotool({"type", "z,\xC3\xB6"}), 0);
  ASSERT_EQ(xdotool({"key", "dead_circumflex", "a", "dead_acute", "e"}), 0);
  // The compose key (right Alt here) and its sequences: the copyright sign and the em dash,
  // which the code page holds at 0xA9 and 0x97.
  ASSERT_EQ(xdotool({"key", "Multi_key", "o", "c", "Multi_key", "minus", "minus", "minus"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return events_.only("char").size() >= 7; }));
  EXPECT_THAT(events_.only("char"), ElementsAreArray({"char 7A", "char 2C", "char F6", "char E2", "char E9",
                                                      "char A9", "char 97"}));
  std::vector<std::string> keys = events_.only("key");
  EXPECT_EQ(keys.front(), "key down 5A");
}

TEST_F(X11DisplayTest, MouseButtonsMotionAndWheelAreReportedInFrameCoordinates) {
  FrameMetrics m = display_->frameMetrics();
  ::Window xid = showMain();
  std::string window = std::to_string(xid);
  int dx = m.frameWidth, dy = m.frameWidth + m.captionHeight;
  auto at = [&](int x, int y) { return std::to_string(x + dx) + "," + std::to_string(y + dy); };

  ASSERT_EQ(xdotool({"mousemove", "--window", window, "10", "20", "click", "1"}), 0);
  ASSERT_EQ(xdotool({"click", "3"}), 0);
  ASSERT_EQ(xdotool({"click", "4", "click", "5"}), 0);
  // A drag: the move between press and release carries the left button.
  ASSERT_EQ(xdotool({"mousedown", "1", "mousemove", "--window", window, "40", "50", "mouseup", "1"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return events_.only("mouse").size() >= 9; }));
  std::vector<std::string> buttons;
  for (const std::string& line : events_.only("mouse")) {
    if (line.rfind("mouse 0200", 0) != 0 || line.find("00000001") != std::string::npos) {
      buttons.push_back(line);
    }
  }
  EXPECT_THAT(buttons, ElementsAreArray({
                           "mouse 0201 " + at(10, 20) + " 00000001",
                           "mouse 0202 " + at(10, 20) + " 00000000",
                           "mouse 0204 " + at(10, 20) + " 00000002",
                           "mouse 0205 " + at(10, 20) + " 00000000",
                           "mouse 020A " + at(10, 20) + " 00780000",
                           "mouse 020A " + at(10, 20) + " FF880000",
                           "mouse 0201 " + at(10, 20) + " 00000001",
                           "mouse 0200 " + at(40, 50) + " 00000001",
                           "mouse 0202 " + at(40, 50) + " 00000000",
                       }));
}

TEST_F(X11DisplayTest, ClicksKeepTheirSpacingWhenReadTogether) {
  ::Window xid = showMain();
  events_.display = display_.get();
  // Nothing is read while xdotool clicks twice, 400 ms apart: both presses then arrive in one
  // burst, and only their own times tell the core (which decides double clicks by the clock)
  // how far apart the user made them.
  ASSERT_EQ(xdotool({"mousemove", "--window", std::to_string(xid), "10", "10", "click", "--repeat", "2",
                     "--delay", "400", "1"}),
            0);
  ASSERT_TRUE(pumpUntil([&] { return events_.only("mouse").size() >= 4; }));
  std::vector<std::string> mouse = events_.only("mouse");
  std::vector<DWORD> downs;
  for (size_t i = 0; i < mouse.size() && i < events_.mouseTimes.size(); ++i) {
    if (mouse[i].rfind("mouse 0201", 0) == 0) downs.push_back(events_.mouseTimes[i]);
  }
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_GE(downs[1] - downs[0], 350u);
  EXPECT_LE(downs[1], display_->now()) << "an event's time never lies ahead of the clock";
}

TEST_F(X11DisplayTest, FocusFollowsTheServer) {
  ::Window xid = showMain();
  XSetWindowAttributes attributes{};
  ::Window other = XCreateWindow(probe_, DefaultRootWindow(probe_), 600, 600, 50, 50, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, 0, &attributes);
  XMapWindow(probe_, other);
  XSync(probe_, False);
  ASSERT_TRUE(pumpUntil([&] { return viewable(other); }));
  XSetInputFocus(probe_, other, RevertToParent, CurrentTime);
  ASSERT_TRUE(pumpUntil([&] { return !events_.only("focus").empty(); }));
  EXPECT_THAT(events_.only("focus"), ElementsAreArray({"focus out 101"}));
  display_->activate(kMain);
  ASSERT_TRUE(pumpUntil([&] { return events_.only("focus").size() >= 2; }));
  EXPECT_EQ(events_.only("focus").back(), "focus in 101");
  ::Window focused = 0;
  int revert = 0;
  XGetInputFocus(probe_, &focused, &revert);
  EXPECT_EQ(focused, xid);
}

TEST_F(X11DisplayTest, FocusNewsOlderThanTheLatestActivationIsDropped) {
  showMain();
  TopLevelWindow dialog = mainWindow(display_->frameMetrics());
  dialog.handle = kDialog;
  dialog.owner = kMain;
  dialog.kind = TopLevelKind::Dialog;
  dialog.title = "Open";
  display_->windowCreated(dialog);
  ASSERT_TRUE(pumpUntil([&] {
    ::Window w = findWindow("Open");
    return w && viewable(w);
  }));
  pumpFor(200);  // the display too has heard that the dialog is shown
  events_.log.clear();
  // The core activates the dialog and, before it has read what the server says of that, its
  // main window again: the server's news of the dialog's activation is already out of date
  // and must not pull the activation back to the dialog.
  display_->activate(kDialog);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  display_->activate(kMain);
  pumpFor(300);
  EXPECT_THAT(events_.only("focus"), ElementsAreArray({"focus out 102", "focus in 101"}));
}

TEST_F(X11DisplayTest, AFrameDragIsReportedAndTheCoresClampIsObeyedWithoutALoop) {
  FrameMetrics m = display_->frameMetrics();
  ::Window xid = showMain();
  TopLevelWindow w = mainWindow(m);
  int extraWidth = 2 * m.frameWidth, extraHeight = 2 * m.frameWidth + m.captionHeight;
  // The core keeps the width and takes the height, as for the calculator.
  events_.onFrame = [&](HWND, const RECT& frame) {
    int height = std::max(120, frame.bottom - frame.top);
    w.frame = RECT{frame.left, frame.top, frame.left + 240, frame.top + height};
    w.surface = RECT{m.frameWidth, m.frameWidth + m.captionHeight, 240 - m.frameWidth, height - m.frameWidth};
    display_->windowChanged(w);
  };
  ASSERT_EQ(xdotool({"windowsize", std::to_string(xid), "400", "350"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return !events_.only("frame").empty(); }));
  EXPECT_EQ(events_.only("frame")[0], "frame 100,80," + std::to_string(100 + 400 + extraWidth) + "," +
                                          std::to_string(80 + 350 + extraHeight));
  ::Window rootReturn;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  ASSERT_TRUE(pumpUntil([&] {
    XGetGeometry(probe_, xid, &rootReturn, &x, &y, &width, &height, &border, &depth);
    return static_cast<int>(width) == 240 - extraWidth;
  }));
  EXPECT_EQ(static_cast<int>(height), 350);
  pumpFor(300);
  EXPECT_EQ(events_.only("frame").size(), 1u) << "the display's own correction is no new drag";

  // A move alone.
  events_.log.clear();
  ASSERT_EQ(xdotool({"windowmove", std::to_string(xid), "300", "200"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return !events_.only("frame").empty(); }));
  EXPECT_EQ(events_.only("frame")[0],
            "frame " + std::to_string(300 - m.frameWidth) + "," +
                std::to_string(200 - m.frameWidth - m.captionHeight) + "," +
                std::to_string(300 - m.frameWidth + 240) + "," +
                std::to_string(200 - m.frameWidth - m.captionHeight + 350 + extraHeight));
}

TEST_F(X11DisplayTest, TheProgramsOwnMovesAreNoFrameEvents) {
  FrameMetrics m = display_->frameMetrics();
  showMain();
  TopLevelWindow w = mainWindow(m);
  // Two moves in a row, faster than the server confirms them.
  for (int step = 1; step <= 2; ++step) {
    w.frame.left += 30;
    w.frame.right += 30;
    w.frame.bottom += 40;
    w.surface.bottom += 40;
    display_->windowChanged(w);
  }
  pumpFor(300);
  EXPECT_TRUE(events_.only("frame").empty());
}

TEST_F(X11DisplayTest, CloseRequestsAndTheBellReachTheirEnds) {
  ::Window xid = showMain();
  sendCloseRequest(probe_, xid);
  EXPECT_TRUE(pumpUntil([&] { return !events_.only("close").empty() || events_.log.size() > 0; }));
  EXPECT_THAT(events_.log, ElementsAreArray({"close"}));

  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(probe_, &opcode, &event, &error, &major, &minor));
  XkbSelectEvents(probe_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(probe_, False);
  display_->beep();
  bool rang = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!rang && std::chrono::steady_clock::now() < deadline) {
    while (XPending(probe_)) {
      XEvent e;
      XNextEvent(probe_, &e);
      rang = rang || (e.type == event && reinterpret_cast<XkbEvent*>(&e)->any.xkb_type == XkbBellNotify);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(rang);
}

TEST_F(X11DisplayTest, ALostServerEndsThePumpInsteadOfTheProcess) {
  showMain();
  server_->kill();
  bool more = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (more && std::chrono::steady_clock::now() < deadline) more = display_->pumpEvents(events_, 50);
  EXPECT_FALSE(more);
  // Whatever the core still asks of a dead connection does nothing.
  display_->beep();
  display_->windowDestroyed(kMain);
  display_.reset();
  // The test's own connection died with the server; closing it would end the process.
  probe_ = nullptr;
}

TEST_F(X11DisplayTest, DensityFollowsXftDpiElseTheScreensSize) {
  EXPECT_EQ(display_->dotsPerInch(), 96) << "Xvfb's own size";
  const char* resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  XChangeProperty(probe_, DefaultRootWindow(probe_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources),
                  static_cast<int>(std::strlen(resources)));
  XSync(probe_, False);
  std::string error;
  display_.reset();
  display_ = createX11Display(&error);
  ASSERT_TRUE(display_) << error;
  EXPECT_EQ(display_->dotsPerInch(), 144);

  startServer({"-dpi", "200"});
  EXPECT_EQ(display_->dotsPerInch(), 192);
}

// The smallest window manager that speaks the freedesktop hints: it maps and configures what
// it is asked to, tells every window that its frame is 5 pixels wide with a 20-pixel caption,
// and gives the focus to the window a client activates. Runs in a child process until killed.
pid_t startFakeWindowManager(const std::string& displayName) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::Display* x = XOpenDisplay(displayName.c_str());
  if (!x) _exit(1);
  ::Window root = DefaultRootWindow(x);
  XSelectInput(x, root, SubstructureRedirectMask | SubstructureNotifyMask);
  ::Window check = XCreateSimpleWindow(x, root, -10, -10, 1, 1, 0, 0, 0);
  Atom supporting = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  for (::Window w : {root, check}) {
    XChangeProperty(x, w, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
  }
  XSetSelectionOwner(x, XInternAtom(x, "WM_S0", False), check, CurrentTime);
  Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
  Atom requestExtents = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
  Atom activeWindow = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  long frame[4] = {5, 5, 25, 5};  // left, right, top, bottom
  XSync(x, False);
  for (;;) {
    XEvent event;
    XNextEvent(x, &event);
    if (event.type == MapRequest) {
      XChangeProperty(x, event.xmaprequest.window, extents, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(frame), 4);
      XMapWindow(x, event.xmaprequest.window);
    } else if (event.type == ConfigureRequest) {
      XWindowChanges changes{};
      changes.x = event.xconfigurerequest.x;
      changes.y = event.xconfigurerequest.y;
      changes.width = event.xconfigurerequest.width;
      changes.height = event.xconfigurerequest.height;
      XConfigureWindow(
          x, event.xconfigurerequest.window,
          static_cast<unsigned>(event.xconfigurerequest.value_mask) & (CWX | CWY | CWWidth | CWHeight),
          &changes);
    } else if (event.type == ClientMessage && event.xclient.message_type == requestExtents) {
      XChangeProperty(x, event.xclient.window, extents, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(frame), 4);
    } else if (event.type == ClientMessage && event.xclient.message_type == activeWindow) {
      XSetInputFocus(x, event.xclient.window, RevertToParent, CurrentTime);
    }
    XFlush(x);
  }
}

TEST_F(X11DisplayTest, AWindowManagersFrameBecomesTheFrameMetrics) {
  display_.reset();
  pid_t manager = startFakeWindowManager(server_->displayName());
  ASSERT_GT(manager, 0);
  Atom supporting = XInternAtom(probe_, "_NET_SUPPORTING_WM_CHECK", False);
  ASSERT_TRUE(pumpUntilTrue([&] {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(probe_, DefaultRootWindow(probe_), supporting, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &data);
    if (data) XFree(data);
    return count == 1;
  }));
  std::string error;
  display_ = createX11Display(&error);
  ASSERT_TRUE(display_) << error;
  FrameMetrics m = display_->frameMetrics();
  EXPECT_EQ(m.frameWidth, 5);
  EXPECT_EQ(m.dialogFrame, 5);
  EXPECT_EQ(m.captionHeight, 20) << "the top extent less the frame";

  // Windows are shown and activated through the window manager.
  ::Window xid = showMain();
  ASSERT_NE(xid, 0u);
  ::Window focused = 0;
  int revert = 0;
  XGetInputFocus(probe_, &focused, &revert);
  EXPECT_EQ(focused, xid);
  kill(manager, SIGKILL);
  waitpid(manager, nullptr, 0);
}

TEST(X11DisplayWithoutServer, SaysWhyInOneLine) {
  setenv("DISPLAY", ":987654", 1);
  std::string error;
  EXPECT_EQ(createX11Display(&error), nullptr);
  EXPECT_EQ(error, "cannot open the X display \":987654\"");
  unsetenv("DISPLAY");
  EXPECT_EQ(createX11Display(&error), nullptr);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_NE(error.find("DISPLAY"), std::string::npos);
}

}  // namespace
}  // namespace platform::x11::testing
