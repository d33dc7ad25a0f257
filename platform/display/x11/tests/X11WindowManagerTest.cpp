// The calculator under a real window manager (openbox on a private Xvfb), where the desktop has
// a say in focus, geometry and decorations: a click on a window that a modal box disables, the
// window manager's Alt-drag, the hints that follow the window styles, a window taller than the
// screen, and a window manager that comes or goes while the program runs.
#include <gmock/gmock.h>

#include "platform/display/x11/tests/DesktopProgram.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>
#include <tuple>

#ifdef SUMORA_X11_TEST_SUMORA

namespace platform::x11::testing {
namespace {

constexpr const char* kCaption = "Maevo's Sumora";
constexpr const char* kAboutCaption = "About Maevo's Sumora (TM)";

class CalculatorUnderAWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = XvfbServer::start({}, &error);
    ASSERT_TRUE(server_) << error;
    if (startsWithWindowManager()) {
      ASSERT_TRUE(server_->startWindowManager(&error)) << error;
    }
  }
  virtual bool startsWithWindowManager() const { return true; }

  void launch(const std::string& settings = "") {
    program_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_SUMORA);
    if (!settings.empty()) program_->writeRootFile("drive_c/WINDOWS/sumora.ini", settings);
    std::string why;
    main_ = program_->startUntilActive(kCaption, "Sumora", &why);
    ASSERT_NE(main_, 0u) << why;
  }

  Json calculatorUntil(const std::function<bool(const Json&)>& condition) {
    return program_->windowUntil("Sumora", condition);
  }

  const Json* windowIn(const Json& dump, const std::string& caption) {
    for (const Json& window : dump["windows"].items)
      if (window["caption"].text == caption) return &window;
    return nullptr;
  }

  void screenshot(const std::string& name) {
    std::string path = screenshotFolder() + "/" + name + ".png";
    EXPECT_TRUE(server_->saveScreenshot(path)) << path;
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<DesktopProgram> program_;
  ::Window main_ = 0;
};

TEST_F(CalculatorUnderAWindowManager, AClickOnTheCalculatorUnderAModalBoxBringsTheBoxBack) {
  launch();
  ASSERT_EQ(program_->xdotool({"key", "--delay", "100", "alt+h", "a"}), 0);
  ::Window about = program_->waitForWindow(kAboutCaption);
  ASSERT_NE(about, 0u);
  ASSERT_TRUE(program_->waitForFocus(about));
  int beepsBefore = program_->dump()["beeps"].integer();

  // The window manager hands the X focus to the calculator it was clicked on; the box must
  // take it back, with a beep, so that its keys work without a second click.
  int width = 0, height = 0;
  program_->windowSize(main_, &width, &height);
  program_->clickAt(main_, width / 2, height - 20);
  EXPECT_TRUE(program_->waitForFocus(about)) << "the box has the keyboard again";
  Json dump = program_->dumpUntil([&](const Json& d) {
    const Json* box = windowIn(d, kAboutCaption);
    return box && (*box)["active"].boolean && d["beeps"].integer() > beepsBefore;
  });
  const Json* box = windowIn(dump, kAboutCaption);
  ASSERT_TRUE(box);
  EXPECT_TRUE((*box)["active"].boolean);
  EXPECT_EQ(dump["beeps"].integer(), beepsBefore + 1);
  screenshot("wm-modal-box-back");

  // Enter now reaches the box's default button.
  ASSERT_EQ(program_->xdotool({"key", "Return"}), 0);
  EXPECT_TRUE(program_->waitUntilGone(about));
  Json calculator = calculatorUntil([](const Json& c) { return c["active"].boolean; });
  EXPECT_TRUE(calculator["active"].boolean);
}

TEST_F(CalculatorUnderAWindowManager, AnAltDragOfTheWindowManagerLeavesTheMenuBarAlone) {
  launch();
  int width = 0, height = 0, x = 0, y = 0;
  program_->windowSize(main_, &width, &height, &x, &y);
  // openbox moves a window dragged with Alt held; it holds the keyboard while it does.
  ASSERT_EQ(program_->xdotool({"mousemove",
                               "--window",
                               std::to_string(main_),
                               std::to_string(width / 2),
                               std::to_string(height / 2),
                               "keydown",
                               "alt",
                               "sleep",
                               "0.1",
                               "mousedown",
                               "1",
                               "sleep",
                               "0.1",
                               "mousemove_relative",
                               "10",
                               "10",
                               "sleep",
                               "0.1",
                               "mousemove_relative",
                               "30",
                               "30",
                               "sleep",
                               "0.1",
                               "mouseup",
                               "1",
                               "sleep",
                               "0.1",
                               "keyup",
                               "alt"}),
            0);
  int movedX = 0, movedY = 0;
  program_->windowSize(main_, &width, &height, &movedX, &movedY);
  EXPECT_NE(std::make_pair(movedX, movedY), std::make_pair(x, y)) << "the window manager moved the window";

  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "5"}), 0);
  Json calculator = calculatorUntil([](const Json& c) { return entryLineOf(c) == "5"; });
  EXPECT_EQ(entryLineOf(calculator), "5") << "the digit after the drag reached the calculator, not a menu";
  EXPECT_EQ(program_->dump()["beeps"].integer(), 0);

  // Alt pressed and released alone still opens the menu, whose access letter then works.
  ASSERT_EQ(program_->xdotool({"key", "--delay", "100", "alt", "h", "a"}), 0);
  EXPECT_NE(program_->waitForWindow(kAboutCaption), 0u);
}

// The names of the atoms in a window's property of atoms (the window manager's allowed actions).
std::vector<std::string> atomNames(::Display* x, ::Window window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(x, window, XInternAtom(x, property, False), 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      format == 32) {
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(x, reinterpret_cast<Atom*>(data)[i]);
      if (name) names.push_back(name);
      if (name) XFree(name);
    }
  }
  if (data) XFree(data);
  return names;
}

// The functions the window offers in its Motif hints (the second of their five fields).
unsigned long motifFunctions(::Display* x, ::Window window) {
  Atom hints = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long functions = ~0ul;
  if (XGetWindowProperty(x, window, hints, 0, 5, False, hints, &type, &format, &count, &after, &data) ==
          Success &&
      format == 32 && count == 5 && (reinterpret_cast<unsigned long*>(data)[0] & 1))
    functions = reinterpret_cast<unsigned long*>(data)[1];
  if (data) XFree(data);
  return functions;
}

TEST_F(CalculatorUnderAWindowManager, TheFrameOffersWhatTheWindowStyleHas) {
  using ::testing::Contains;
  using ::testing::Not;
  launch();
  constexpr unsigned long resize = 1u << 1, minimize = 1u << 3, maximize = 1u << 4, close = 1u << 5;
  // The calculator: a sizing frame and a minimize box, but no maximize box.
  unsigned long functions = motifFunctions(program_->x(), main_);
  EXPECT_EQ(functions & (resize | minimize | maximize | close), resize | minimize | close);

  ASSERT_EQ(program_->xdotool({"key", "--delay", "100", "alt+h", "a"}), 0);
  ::Window about = program_->waitForWindow(kAboutCaption);
  ASSERT_NE(about, 0u);
  // A dialog: moved and closed, never sized, minimized (which would take its owner along, with
  // no way back on a desktop without a task bar) or maximized. openbox takes sizing and
  // maximizing away; it offers minimizing whatever the hints say.
  EXPECT_EQ(motifFunctions(program_->x(), about) & (resize | minimize | maximize | close), close);
  std::vector<std::string> actions;
  for (int attempt = 0; attempt < 100 && actions.empty(); ++attempt) {
    actions = atomNames(program_->x(), about, "_NET_WM_ALLOWED_ACTIONS");
    if (actions.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_THAT(actions, Contains("_NET_WM_ACTION_CLOSE"));
  EXPECT_THAT(actions, Not(Contains("_NET_WM_ACTION_RESIZE")));
  EXPECT_THAT(actions, Not(Contains("_NET_WM_ACTION_MAXIMIZE_VERT")));
  screenshot("wm-about-box");
}

// Asks the window manager, as a task bar or a key binding would, to add or remove states of a
// window (_NET_WM_STATE with the names of up to two states).
void askForStates(::Display* x, ::Window window, bool add, const char* first, const char* second) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = add ? 1 : 0;
  message.xclient.data.l[1] = static_cast<long>(XInternAtom(x, first, False));
  message.xclient.data.l[2] = static_cast<long>(XInternAtom(x, second, False));
  message.xclient.data.l[3] = 2;  // from a pager
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(x);
}

int tapeHeightOf(const Json& calculator) {
  for (const Json& child : calculator["children"].items)
    if (child["class"].text == "ListBox") return static_cast<int>(child["height"].integer());
  return -1;
}

// Where the X window stands, where the program thinks its frame is, and how tall its tape is.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  int frameX = 0, frameY = 0, frameHeight = 0, tapeHeight = 0;
  bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << "X " << p.x << "," << p.y << " " << p.width << "x" << p.height << ", frame " << p.frameX
             << "," << p.frameY << " height " << p.frameHeight << ", tape " << p.tapeHeight;
}

TEST_F(CalculatorUnderAWindowManager, ARestoreAfterAMaximizeBringsBackTheSameGeometry) {
  launch();
  auto placement = [&](const Json& calculator) {
    Placement p;
    program_->windowSize(main_, &p.width, &p.height, &p.x, &p.y);
    p.frameX = static_cast<int>(calculator["x"].integer());
    p.frameY = static_cast<int>(calculator["y"].integer());
    p.frameHeight = static_cast<int>(calculator["height"].integer());
    p.tapeHeight = tapeHeightOf(calculator);
    return p;
  };
  const Placement before = placement(calculatorUntil([](const Json&) { return true; }));
  ASSERT_GT(before.tapeHeight, 0);
  for (int cycle = 1; cycle <= 3; ++cycle) {
    askForStates(program_->x(), main_, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    calculatorUntil([&](const Json& c) { return placement(c).y < before.y; });
    askForStates(program_->x(), main_, false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    Json restored = calculatorUntil([&](const Json& c) { return placement(c) == before; });
    EXPECT_EQ(placement(restored), before) << "cycle " << cycle;
    // An answer of the program that comes late would still move the window: it stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(placement(calculatorUntil([](const Json&) { return true; })), before) << "cycle " << cycle;
  }
}

// The ICCCM state the window manager gave a window: 1 normal, 3 iconic, -1 none.
long wmStateOf(::Display* x, ::Window window) {
  Atom state = XInternAtom(x, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long found = -1;
  if (XGetWindowProperty(x, window, state, 0, 2, False, state, &type, &format, &count, &after, &data) ==
          Success &&
      format == 32 && count >= 1)
    found = reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  return found;
}

bool waitForState(::Display* x, ::Window window, long wanted) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (wmStateOf(x, window) == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// What a task bar or the window manager's own button does: ask for the window to be iconified.
void askToIconify(::Display* x, ::Window window) {
  XIconifyWindow(x, window, DefaultScreen(x));
  XFlush(x);
}

TEST_F(CalculatorUnderAWindowManager, AModalBoxAndItsOwnerComeBackFromAMinimize) {
  launch();
  ASSERT_EQ(program_->xdotool({"key", "--delay", "100", "alt+h", "a"}), 0);
  ::Window about = program_->waitForWindow(kAboutCaption);
  ASSERT_NE(about, 0u);
  ASSERT_TRUE(program_->waitForFocus(about));
  // openbox offers to minimize a dialog and takes its owner along; with no task bar nothing
  // would bring either back, and the calculator would wait for a box nobody can see.
  askToIconify(program_->x(), about);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(wmStateOf(program_->x(), about), 1) << "the box is back";
  EXPECT_EQ(wmStateOf(program_->x(), main_), 1) << "its owner is back";
  EXPECT_TRUE(program_->waitUntilViewable(about));
  EXPECT_TRUE(program_->waitUntilViewable(main_));
  ASSERT_EQ(program_->xdotool({"windowfocus", std::to_string(about)}), 0);
  ASSERT_TRUE(program_->waitForFocus(about));
  ASSERT_EQ(program_->xdotool({"key", "Return"}), 0);
  EXPECT_TRUE(program_->waitUntilGone(about)) << "the box still answers its keys";

  // The calculator itself may be minimized, and comes back where it was.
  int width = 0, height = 0, x = 0, y = 0;
  program_->windowSize(main_, &width, &height, &x, &y);
  askToIconify(program_->x(), main_);
  ASSERT_TRUE(waitForState(program_->x(), main_, 3));
  XMapWindow(program_->x(), main_);
  XFlush(program_->x());
  ASSERT_TRUE(program_->waitUntilViewable(main_));
  Json calculator = calculatorUntil([&](const Json& c) { return c["height"].integer() > height; });
  int restoredWidth = 0, restoredHeight = 0, restoredX = 0, restoredY = 0;
  program_->windowSize(main_, &restoredWidth, &restoredHeight, &restoredX, &restoredY);
  EXPECT_EQ(std::make_tuple(restoredX, restoredY, restoredWidth, restoredHeight),
            std::make_tuple(x, y, width, height));
  EXPECT_GT(calculator["height"].integer(), height) << "the program knows it is no icon";
}

// A bare X server (a kiosk, a VNC session) until the test starts a window manager.
class CalculatorOnABareServer : public CalculatorUnderAWindowManager {
 protected:
  bool startsWithWindowManager() const override { return false; }

  // Pixels of the window's row y that are the active caption's colour.
  std::vector<PixelRun> captionRuns(int y) {
    return program_->rowRuns(
        main_, y, [](unsigned long pixel) { return pixel == 0x000080; }, 0);
  }
};

TEST_F(CalculatorOnABareServer, DrawsItsOwnCaptionToMoveByAndGivesWayToAWindowManager) {
  launch();
  int width = 0, height = 0, x = 0, y = 0;
  program_->windowSize(main_, &width, &height, &x, &y);
  Json calculator = calculatorUntil([](const Json&) { return true; });
  EXPECT_EQ(x, calculator["x"].integer()) << "the X window is the whole frame";
  EXPECT_EQ(height, calculator["height"].integer());
  // The active caption, inside the four pixels of the sizing frame.
  std::vector<PixelRun> caption = captionRuns(4 + 10);
  ASSERT_FALSE(caption.empty()) << "no caption drawn";
  EXPECT_GT(caption.back().last - caption.front().first, width / 2);
  screenshot("bare-calculator");

  // Dragging the caption moves the window.
  ASSERT_EQ(program_->xdotool({"mousemove", "--window", std::to_string(main_), std::to_string(width / 2),
                               "14", "mousedown", "1", "mousemove_relative", "20", "30", "sleep", "0.1",
                               "mousemove_relative", "20", "30", "sleep", "0.1", "mouseup", "1"}),
            0);
  Json moved = calculatorUntil([&](const Json& c) { return c["x"].integer() == x + 40; });
  EXPECT_EQ(moved["x"].integer(), x + 40);
  EXPECT_EQ(moved["y"].integer(), y + 60);
  int movedX = 0, movedY = 0;
  program_->windowSize(main_, &width, &height, &movedX, &movedY);
  EXPECT_EQ(movedX, x + 40);
  EXPECT_EQ(movedY, y + 60);

  // A window manager that starts now takes over caption and frame: the X window becomes the
  // menu bar and the client area inside the window manager's frame, and the keys still work.
  std::string error;
  ASSERT_TRUE(server_->startWindowManager(&error)) << error;
  Json framed = calculatorUntil([&](const Json& c) {
    int w = 0, h = 0, wx = 0, wy = 0;
    program_->windowSize(main_, &w, &h, &wx, &wy);
    return wy > c["y"].integer() && h < c["height"].integer();
  });
  program_->windowSize(main_, &width, &height, &movedX, &movedY);
  EXPECT_GT(movedY, framed["y"].integer()) << "the window manager's caption is above the X window";
  EXPECT_TRUE(captionRuns(4 + 10).empty()) << "no caption of our own any more";
  // The window manager leaves the focus where it found it; it is given back to the window.
  ASSERT_EQ(program_->xdotool({"windowfocus", std::to_string(main_)}), 0);
  EXPECT_TRUE(program_->waitForFocus(main_));
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "5"}), 0);
  Json typed = calculatorUntil([](const Json& c) { return entryLineOf(c) == "5"; });
  EXPECT_EQ(entryLineOf(typed), "5");
  screenshot("bare-then-managed-calculator");
}

TEST_F(CalculatorOnABareServer, AMinimizedWindowIsAnIconWithItsTitleUntilADoubleClick) {
  launch();
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
  };
  // Where the X window stands once the condition holds for it (or after ten seconds).
  auto geometryUntil = [&](const std::function<bool(const Geometry&)>& condition) {
    Geometry g;
    for (int attempt = 0; attempt < 500; ++attempt) {
      program_->windowSize(main_, &g.width, &g.height, &g.x, &g.y);
      if (condition(g)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return g;
  };
  const Geometry before = geometryUntil([](const Geometry&) { return true; });
  auto minimize = [&] {
    // The minimize box at the right end of the caption, inside the four pixels of the frame.
    program_->clickAt(main_, before.width - 14, 14);
    return geometryUntil([&](const Geometry& g) { return g.height < before.height; });
  };
  const Geometry icon = minimize();
  ASSERT_LT(icon.height, before.height) << "the window became an icon";
  EXPECT_LT(1024 - (icon.y + icon.height), 16) << "at the bottom of the screen";
  // The desktop's colour in the corner, where the frame was; the title's letters below the icon.
  constexpr unsigned long desktop = 0xC0C0C0, black = 0;
  auto row = [&](int at, unsigned long colour) {
    return program_->rowRuns(
        main_, at, [colour](unsigned long pixel) { return pixel == colour; }, 0);
  };
  std::vector<PixelRun> top = row(0, desktop);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top.front().first, 0) << "nothing of the window's old picture";
  bool titled = false;
  for (int at = 34; at < icon.height && !titled; ++at) titled = !row(at, black).empty();
  EXPECT_TRUE(titled) << "the title is written below the icon";
  screenshot("bare-minimized-calculator");

  ASSERT_EQ(program_->xdotool({"mousemove", "--window", std::to_string(main_), std::to_string(icon.width / 2),
                               "10", "click", "--repeat", "2", "--delay", "80", "1"}),
            0);
  EXPECT_EQ(geometryUntil([&](const Geometry& g) { return g == before; }), before) << "back where it was";
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "5"}), 0);
  Json typed = calculatorUntil([](const Json& c) { return entryLineOf(c) == "5"; });
  EXPECT_EQ(entryLineOf(typed), "5") << "with the keyboard";

  // Minimized again, it stays minimized when a window manager starts: iconified by it now, and
  // restored by it whole.
  ASSERT_LT(minimize().height, before.height);
  std::string error;
  ASSERT_TRUE(server_->startWindowManager(&error)) << error;
  EXPECT_TRUE(waitForState(program_->x(), main_, 3)) << "the window manager holds it as an icon";
  XMapWindow(program_->x(), main_);
  XFlush(program_->x());
  ASSERT_TRUE(program_->waitUntilViewable(main_));
  Json managed = calculatorUntil([&](const Json& c) { return c["height"].integer() > before.height / 2; });
  EXPECT_GT(managed["height"].integer(), before.height / 2);
}

}  // namespace
}  // namespace platform::x11::testing

#endif  // SUMORA_X11_TEST_SUMORA
