// The calculator on a real X server: typed keys, menu choices by mouse and by Alt keys, the
// frame resized from outside, a message box answered by clicks, focus leaving an open menu.
// Each test starts its own Xvfb and the real `sumora` with a fresh root; no window manager
// runs, so a resize is the configure request any client may make. Screenshots go to the
// x11-screenshots folder beside the test program.
#include <gmock/gmock.h>

#include "platform/display/x11/tests/DesktopProgram.h"
#include "testing/TemporaryFolder.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#ifdef SUMORA_X11_TEST_SUMORA

namespace platform::x11::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kCaption = "Maevo's Sumora";
// The frame and caption the platform draws itself on a desktop without a window manager.
constexpr int kFrame = 4;
constexpr int kCaptionHeight = 20;
// Command ids of the calculator's menu.
constexpr int kTapeItem = 211;
constexpr int kMemoryItem = 213;
constexpr int kNumberPadItem = 217;
// Buttons of the bars ("7" of the number pad, "MS" of the memory bar).
constexpr int kSevenButton = 55;
constexpr int kMemoryStoreButton = 83;

bool isButtonFace(unsigned long pixel) {
  return pixel == 0xC0C0C0;
}
bool isInk(unsigned long pixel) {
  return !isWhite(pixel);
}

class CalculatorOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override { startServer({}); }

  void startServer(const std::vector<std::string>& arguments) {
    program_.reset();
    std::string error;
    server_ = XvfbServer::start(arguments, &error);
    ASSERT_TRUE(server_) << error;
  }

  void launch(const std::string& settings = "") {
    program_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_SUMORA);
    if (!settings.empty()) program_->writeRootFile("drive_c/WINDOWS/sumora.ini", settings);
    std::string why;
    main_ = program_->startUntilActive(kCaption, "Sumora", &why);
    ASSERT_NE(main_, 0u) << why;
  }

  // The main window's size on the server once it shows the size the calculator laid out (a
  // resize the program asked for may still be on its way). The X window is the frame's inside:
  // its offset from the frame's corner gives the border and the caption.
  void settledSize(int* width, int* height) {
    Json calculator = calculatorUntil([&](const Json& c) {
      int x = 0, y = 0;
      program_->windowSize(main_, width, height, &x, &y);
      const int border = x - c["x"].integer(), top = y - c["y"].integer();
      return *width == c["width"].integer() - 2 * border && *height == c["height"].integer() - top - border;
    });
    ASSERT_TRUE(calculator["width"].kind == Json::Kind::Number) << "no dump of the calculator";
  }

  // The calculator's window in the dump once the condition holds (else the last one seen).
  Json calculatorUntil(const std::function<bool(const Json&)>& condition) {
    return program_->windowUntil("Sumora", condition);
  }

  void screenshot(const std::string& name) {
    std::string path = screenshotFolder() + "/" + name + ".png";
    EXPECT_TRUE(server_->saveScreenshot(path)) << path;
  }

  // The titles of the menu bar, as the user sees them: groups of ink along the bar's middle.
  // The middle row of the menu bar in the X window: with no window manager the calculator draws
  // its own frame and caption above the bar, as the dump's outer rectangle and the window's
  // place on the screen tell (the window starts at the frame's corner).
  int menuBarRow() {
    Json calculator = calculatorUntil([](const Json&) { return true; });
    int width = 0, height = 0, x = 0, y = 0;
    program_->windowSize(main_, &width, &height, &x, &y);
    bool ownFrame = y == calculator["y"].integer();
    return ownFrame ? kFrame + kCaptionHeight + 8 : 8;
  }
  std::vector<PixelRun> menuTitles() { return program_->rowRuns(main_, menuBarRow(), isInk, 6); }

  // The unmanaged window (a menu) in front of all others, once it is not `besides`.
  ::Window frontMenu(::Window besides = 0) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      ::Window menu = program_->findWindow("", true);
      if (menu && menu != besides) {
        // Painted and holding the pointer once the program has answered a dump after its map.
        program_->dump();
        return menu;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
  }

  // Clicks the index-th line (items and separators alike) of an open menu.
  void chooseLine(::Window menu, size_t index) {
    std::vector<PixelRun> lines = program_->inkBands(menu);
    ASSERT_GT(lines.size(), index) << "the menu shows fewer lines";
    int width = 0, height = 0;
    program_->windowSize(menu, &width, &height);
    program_->clickAt(menu, width / 3, lines[index].middle());
  }

  // The push buttons of a box, left to right: runs of button face along the first row (from
  // the box's middle down) that crosses that many buttons, which is above their labels (a
  // default button's thicker border starts its face a row lower than the others).
  std::vector<PixelRun> boxButtons(::Window box, size_t count) {
    int width = 0, height = 0;
    program_->windowSize(box, &width, &height);
    for (int y = height / 2; y < height; ++y) {
      std::vector<PixelRun> runs;
      for (const PixelRun& run : program_->rowRuns(box, y, isButtonFace, 0)) {
        if (run.last - run.first >= 20) runs.push_back(run);
      }
      if (runs.size() == count) return runs;
    }
    return {};
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<DesktopProgram> program_;
  ::Window main_ = 0;
};

TEST_F(CalculatorOnTheDesktop, TypingReachesTheEngineAndTheTape) {
  launch();
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "12+30="}), 0);
  Json calculator = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  EXPECT_EQ(entryLineOf(calculator), "42");
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("12 +", "30 =", "42 T"));

  // '*' is the multiplication key and Enter the equals key, from the main keyboard and the
  // keypad alike.
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "7*6"}), 0);
  ASSERT_EQ(program_->xdotool({"key", "--delay", "30", "Return", "KP_Add", "KP_Enter"}), 0);
  calculator = calculatorUntil([](const Json& c) {
    std::vector<std::string> lines = tapeLinesOf(c);
    return !lines.empty() && lines.back() == "84 T";
  });
  // After 7*6 Enter (42), + and the keypad's Enter double it; a blank line follows each total.
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAreArray({"12 +", "30 =", "42 T", "", "7 x", "6 =", "42 T", "",
                                                         "42 +", "42 =", "84 T"}));
  EXPECT_EQ(entryLineOf(calculator), "84");
  screenshot("calculator-typed");
}

TEST_F(CalculatorOnTheDesktop, ALongTapeKeepsToTheDesktopsWorkArea) {
  // A desktop whose panels leave windows the top 700 rows, as it announces on the root window.
  ::Display* desktop = XOpenDisplay(server_->displayName().c_str());
  ASSERT_TRUE(desktop);
  long area[4] = {0, 0, 1280, 700};
  XChangeProperty(desktop, DefaultRootWindow(desktop), XInternAtom(desktop, "_NET_WORKAREA", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
  XSync(desktop, False);
  launch("[Sumora]\r\nHistLines=60\r\n");
  int width = 0, height = 0, x = 0, y = 0;
  settledSize(&width, &height);
  program_->windowSize(main_, &width, &height, &x, &y);
  EXPECT_LE(y + height, 700) << "the entry line and the bars stay above the panel";
  EXPECT_GT(y + height, 700 - 40) << "the tape shows as many lines as fit";
  Json calculator = calculatorUntil([](const Json&) { return true; });
  EXPECT_LE(calculator["y"].integer() + calculator["height"].integer(), 700);
  XCloseDisplay(desktop);
}

TEST_F(CalculatorOnTheDesktop, TheGermanDecimalCommaComesThroughTheLayout) {
  ASSERT_EQ(server_->run({"setxkbmap", "-layout", "de"}), 0);
  launch();
  // The comma of a German keyboard's main block is what the calculator maps to its decimal
  // point.
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "1,5+1="}), 0);
  Json calculator = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  EXPECT_EQ(entryLineOf(calculator), "2.5");
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("1.5 +", "1 =", "2.5 T"));
}

TEST_F(CalculatorOnTheDesktop, AMenuChoiceByAltKeysTogglesTheNumberPad) {
  launch();
  Json before = calculatorUntil([](const Json&) { return true; });
  const Json* item = menuItem(before, kNumberPadItem);
  ASSERT_TRUE(item);
  bool shown = (*item)["checked"].boolean;
  ASSERT_EQ(hasBarButton(before, kSevenButton), shown);

  // Configure, Components, Number Pad by their access letters.
  ASSERT_EQ(program_->xdotool({"key", "--delay", "80", "alt+c", "c", "n"}), 0);
  Json after = calculatorUntil([&](const Json& c) {
    const Json* toggled = menuItem(c, kNumberPadItem);
    return toggled && (*toggled)["checked"].boolean != shown;
  });
  EXPECT_EQ((*menuItem(after, kNumberPadItem))["checked"].boolean, !shown);
  EXPECT_EQ(hasBarButton(after, kSevenButton), !shown);
  EXPECT_EQ(program_->findWindow("", true), 0u) << "the menu closed after the choice";
}

TEST_F(CalculatorOnTheDesktop, AMenuChoiceByMouseTogglesTheMemoryBar) {
  launch();
  Json before = calculatorUntil([](const Json&) { return true; });
  ASSERT_TRUE(menuItem(before, kMemoryItem));
  bool shown = (*menuItem(before, kMemoryItem))["checked"].boolean;

  std::vector<PixelRun> titles = menuTitles();
  ASSERT_EQ(titles.size(), 4u) << "File, Edit, Configure, Help";
  program_->clickAt(main_, titles[2].middle(), menuBarRow());
  ::Window configure = frontMenu();
  ASSERT_NE(configure, 0u) << "Configure did not open";
  screenshot("calculator-menu");
  chooseLine(configure, 0);  // Components
  ::Window components = frontMenu(configure);
  ASSERT_NE(components, 0u) << "Components did not open";
  EXPECT_EQ(program_->inkBands(components).size(), 7u) << "the seven components";
  chooseLine(components, 1);  // Memory

  Json after = calculatorUntil([&](const Json& c) {
    const Json* toggled = menuItem(c, kMemoryItem);
    return toggled && (*toggled)["checked"].boolean != shown;
  });
  EXPECT_EQ((*menuItem(after, kMemoryItem))["checked"].boolean, !shown);
  EXPECT_EQ(hasBarButton(after, kMemoryStoreButton), !shown);
  EXPECT_TRUE(program_->waitUntilGone(components));
}

TEST_F(CalculatorOnTheDesktop, ResizingFromOutsideKeepsTheWidthAndFitsTheTape) {
  launch();
  ASSERT_EQ(program_->xdotool({"type", "--delay", "20", "1+2+3+4+5+6+7+8+9+10+11+12+13="}), 0);
  Json calculator = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 14; });
  int width = 0, height = 0;
  program_->windowSize(main_, &width, &height);
  int frameWidth = calculator["width"].integer();
  size_t visibleLines = tapeLinesOf(calculator, true).size();

  ASSERT_EQ(program_->xdotool({"windowsize", std::to_string(main_), "500", std::to_string(height + 200)}), 0);
  Json taller = calculatorUntil([&](const Json& c) { return tapeLinesOf(c, true).size() > visibleLines; });
  EXPECT_GT(tapeLinesOf(taller, true).size(), visibleLines);
  EXPECT_EQ(taller["width"].integer(), frameWidth) << "the calculator's width is fixed";
  int tallWidth = 0, tallHeight = 0;
  program_->windowSize(main_, &tallWidth, &tallHeight);
  EXPECT_EQ(tallWidth, width) << "the X window went back to the fixed width";
  EXPECT_GT(tallHeight, height);
  screenshot("calculator-taller");

  // Smaller than one tape line: the tape goes, and so does its check mark.
  ASSERT_EQ(program_->xdotool({"windowsize", std::to_string(main_), "100", "40"}), 0);
  Json small = calculatorUntil([](const Json& c) {
    const Json* tape = menuItem(c, kTapeItem);
    return tape && !(*tape)["checked"].boolean;
  });
  EXPECT_FALSE((*menuItem(small, kTapeItem))["checked"].boolean);
  EXPECT_TRUE(tapeLinesOf(small, true).empty());
  int smallWidth = 0, smallHeight = 0;
  program_->windowSize(main_, &smallWidth, &smallHeight);
  EXPECT_EQ(smallWidth, width);
  EXPECT_GT(smallHeight, 40) << "held at the calculator's minimum height";
  EXPECT_EQ(entryLineOf(small), "91");
}

TEST_F(CalculatorOnTheDesktop, ClosingWhenTheTapeCannotBeSavedAsksBeforeExitingWithoutIt) {
  // Exit Style 0 saves on closing; a folder where the tape goes makes the save fail.
  launch("[Sumora]\nExit Style=0\n");
  program_->writeRootFile("drive_c/WINDOWS/TAPE.SR/inside", "");
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "5+"}), 0);
  calculatorUntil([](const Json& c) { return !tapeLinesOf(c).empty(); });
  const std::string question = "Do you want to exit without saving the current tape?";
  auto boxShowing = [&](const std::string& text) {
    std::string caption;
    program_->dumpUntil([&](const Json& dump) {
      for (const Json& window : dump["windows"].items)
        for (const Json& child : window["children"].items)
          if (child["text"].text == text) caption = window["caption"].text;
      return !caption.empty();
    });
    return caption;
  };
  for (const char* answer : {"No", "Yes"}) {
    program_->askToClose(main_);
    // The name proposed is the default tape's; the overwrite question and the error take Enter.
    ASSERT_EQ(boxShowing("File Name"), "Save File As");
    ASSERT_EQ(program_->xdotool({"key", "--delay", "80", "Return"}), 0);
    ASSERT_FALSE(boxShowing("File already exists -- overwrite?").empty());
    ASSERT_EQ(program_->xdotool({"key", "--delay", "80", "Return"}), 0);
    ASSERT_FALSE(boxShowing("Could not open file!").empty());
    ASSERT_EQ(program_->xdotool({"key", "--delay", "80", "Return"}), 0);
    ASSERT_EQ(boxShowing(question), "Confirmation");
    ::Window box = program_->waitForWindow("Confirmation");
    ASSERT_NE(box, 0u);
    std::vector<PixelRun> buttons = boxButtons(box, 2);
    ASSERT_EQ(buttons.size(), 2u) << "Yes and No";
    if (std::string(answer) == "No") {
      screenshot("calculator-exit-unsaved");
      // No is the default: Enter keeps the program and its tape.
      ASSERT_EQ(program_->xdotool({"key", "--delay", "80", "Return"}), 0);
      ASSERT_TRUE(program_->waitUntilGone(box));
      Json still = calculatorUntil([](const Json& c) { return c["enabled"].boolean; });
      EXPECT_THAT(tapeLinesOf(still), ElementsAre("5 +")) << "No keeps the program and its tape";
    } else {
      int width = 0, height = 0;
      program_->windowSize(box, &width, &height);
      std::vector<PixelRun> faces =
          program_->columnRuns(box, buttons[0].middle(), 0, height, isButtonFace, 2);
      ASSERT_FALSE(faces.empty());
      program_->clickAt(box, buttons[0].middle(), faces.back().middle());
    }
  }
  EXPECT_EQ(program_->waitForExit(), 0) << "Yes ends the program";
  EXPECT_TRUE(program_->rootFileExists("drive_c/WINDOWS/TAPE.SR/inside")) << "the folder stays as it was";
}

TEST_F(CalculatorOnTheDesktop, TheSaveQuestionIsAnsweredByClicks) {
  launch("[Sumora]\nExit Style=2\n");
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "5+"}), 0);
  calculatorUntil([](const Json& c) { return !tapeLinesOf(c).empty(); });

  for (const char* answer : {"Cancel", "No"}) {
    program_->askToClose(main_);
    // The box is the front window of the dump; the X window carries its caption.
    std::string caption;
    program_->dumpUntil([&](const Json& dump) {
      for (const Json& window : dump["windows"].items) {
        for (const Json& child : window["children"].items) {
          if (child["text"].text == "Do you want to save the current tape before proceeding?") {
            caption = window["caption"].text;
            return true;
          }
        }
      }
      return false;
    });
    ASSERT_FALSE(caption.empty()) << "no question was asked";
    ::Window box = program_->waitForWindow(caption);
    ASSERT_NE(box, 0u);
    ::Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(program_->x(), box, &owner));
    EXPECT_EQ(owner, main_) << "the box belongs to the calculator's window";
    if (std::string(answer) == "Cancel") screenshot("calculator-question");
    std::vector<PixelRun> buttons = boxButtons(box, 3);
    ASSERT_EQ(buttons.size(), 3u) << "Yes, No and Cancel";
    int width = 0, height = 0;
    program_->windowSize(box, &width, &height);
    std::vector<PixelRun> faces = program_->columnRuns(box, buttons[0].middle(), 0, height, isButtonFace, 2);
    ASSERT_FALSE(faces.empty());
    int y = faces.back().middle();
    program_->clickAt(box, std::string(answer) == "Cancel" ? buttons[2].middle() : buttons[1].middle(), y);
    ASSERT_TRUE(program_->waitUntilGone(box)) << answer;
    if (std::string(answer) == "Cancel") {
      Json still = calculatorUntil([](const Json& c) { return c["enabled"].boolean; });
      EXPECT_THAT(tapeLinesOf(still), ElementsAre("5 +")) << "Cancel keeps the program and its tape";
    }
  }
  EXPECT_EQ(program_->waitForExit(), 0) << "No closes the program";
  EXPECT_FALSE(program_->rootFileExists("drive_c/WINDOWS/TAPE.SR")) << "and saves nothing";
}

TEST_F(CalculatorOnTheDesktop, TheWindowTellsTheDesktopWhatItIs) {
  launch();
  ::Display* x = program_->x();
  XClassHint classHint{};
  ASSERT_TRUE(XGetClassHint(x, main_, &classHint));
  EXPECT_STREQ(classHint.res_name, "sumora");
  EXPECT_STREQ(classHint.res_class, "Sumora");
  XFree(classHint.res_name);
  XFree(classHint.res_class);

  // The program's own icon, 32 by 32, for task bars and switchers.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x, main_, XInternAtom(x, "_NET_WM_ICON", False), 0, 4096, False, XA_CARDINAL,
                               &type, &format, &count, &after, &data),
            Success);
  ASSERT_TRUE(data);
  const long* icon = reinterpret_cast<long*>(data);
  ASSERT_EQ(count, 2u + 32u * 32u);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  bool drawn = false;
  for (unsigned long i = 2; i < count; ++i) drawn = drawn || (icon[i] >> 24) != 0;
  EXPECT_TRUE(drawn) << "the icon is not empty";
  XFree(data);

  // Its width is fixed; its height may grow but not shrink below the bars.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(x, main_, &hints, &supplied));
  int width = 0, height = 0;
  program_->windowSize(main_, &width, &height);
  EXPECT_EQ(hints.min_width, width);
  EXPECT_EQ(hints.max_width, width);
  EXPECT_GT(hints.min_height, 0);
  EXPECT_LT(hints.min_height, height);
  EXPECT_TRUE(hints.flags & USPosition) << "the position from the settings holds";
}

TEST_F(CalculatorOnTheDesktop, AlwaysOnTopReachesTheDesktop) {
  launch();
  ::Display* x = program_->x();
  Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  Atom above = XInternAtom(x, "_NET_WM_STATE_ABOVE", False);
  auto isAbove = [&] {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, main_, state, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data);
    bool found = false;
    for (unsigned long i = 0; data && i < count; ++i) {
      found = found || reinterpret_cast<long*>(data)[i] == static_cast<long>(above);
    }
    if (data) XFree(data);
    return found;
  };
  ASSERT_FALSE(isAbove());
  // Configure, Always On Top: on, then off again.
  for (bool expected : {true, false}) {
    ASSERT_EQ(program_->xdotool({"key", "--delay", "80", "alt+c", "t"}), 0);
    calculatorUntil([&](const Json& c) {
      const Json* item = menuItem(c, 22);
      return item && (*item)["checked"].boolean == expected;
    });
    EXPECT_EQ(isAbove(), expected);
  }
}

TEST_F(CalculatorOnTheDesktop, ADenseScreenScalesTheWindow) {
  launch();
  int normalWidth = 0, normalHeight = 0;
  settledSize(&normalWidth, &normalHeight);

  // Twice the density: the system font, the dialog units and so the fixed width double.
  startServer({"-dpi", "192"});
  launch();
  int denseWidth = 0, denseHeight = 0;
  settledSize(&denseWidth, &denseHeight);
  EXPECT_NEAR(denseWidth, 2 * normalWidth, 8) << normalWidth << " at 96 dpi";
  EXPECT_GT(denseHeight, normalHeight * 3 / 2);
  screenshot("calculator-192dpi");
}

TEST_F(CalculatorOnTheDesktop, AClickOutsideAnOpenMenuClosesIt) {
  launch();
  std::vector<PixelRun> titles = menuTitles();
  ASSERT_EQ(titles.size(), 4u);
  program_->clickAt(main_, titles[2].middle(), menuBarRow());
  ::Window menu = frontMenu();
  ASSERT_NE(menu, 0u);
  // Far from every window of the calculator, on the bare screen.
  ASSERT_EQ(program_->xdotool({"mousemove", "900", "800", "click", "1"}), 0);
  EXPECT_TRUE(program_->waitUntilGone(menu));
  // The calculator takes typing again.
  ASSERT_EQ(program_->xdotool({"type", "--delay", "30", "7="}), 0);
  Json calculator = calculatorUntil([](const Json& c) { return entryLineOf(c) == "7"; });
  EXPECT_EQ(entryLineOf(calculator), "7");
}

TEST_F(CalculatorOnTheDesktop, AnOpenMenuClosesWhenTheWindowLosesTheFocus) {
  launch();
  ASSERT_EQ(program_->xdotool({"key", "alt+c"}), 0);
  ::Window menu = frontMenu();
  ASSERT_NE(menu, 0u);
  // Another client takes the focus, as when the user clicks another program.
  ::Display* other = program_->x();
  XSetWindowAttributes attributes{};
  ::Window elsewhere = XCreateWindow(other, DefaultRootWindow(other), 700, 700, 80, 80, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, 0, &attributes);
  XMapWindow(other, elsewhere);
  ASSERT_TRUE(program_->waitUntilViewable(elsewhere));
  XSetInputFocus(other, elsewhere, RevertToParent, CurrentTime);
  XSync(other, False);
  EXPECT_TRUE(program_->waitUntilGone(menu));
  EXPECT_TRUE(program_->waitForFocus(elsewhere)) << "the calculator took the focus back";
  Json calculator = calculatorUntil([](const Json& c) { return !c["active"].boolean; });
  EXPECT_FALSE(calculator["active"].boolean);
}

// Without any display the program cannot run; it says so in one line instead of failing later.
TEST(CalculatorWithoutADisplay, SaysSoInOneLineAndFails) {
  struct Row {
    const char* environment;
    const char* message;
  } rows[] = {
      {"", "No display: set DISPLAY"},
      {"SUMORA_DISPLAY=x11 DISPLAY=:987654", "No display: cannot open the X display \":987654\""},
      {"SUMORA_DISPLAY=x12 DISPLAY=:0",
       "Unknown SUMORA_DISPLAY \"x12\": choose x11, headless or script:FILE"},
  };
  TemporaryFolder root("sumora-x11");
  const std::string& folder = root.path();
  const std::string errors = root.at("errors.txt");
  for (const Row& row : rows) {
    std::string command = std::string("env -u DISPLAY -u SUMORA_DISPLAY SUMORA_ROOT=") + folder + " " +
                          row.environment + " " + SUMORA_X11_TEST_SUMORA + " 2>" + errors;
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << row.environment;
    std::ifstream file(errors);
    std::string first, second;
    std::getline(file, first);
    EXPECT_NE(first.find(row.message), std::string::npos) << first;
    EXPECT_FALSE(std::getline(file, second)) << "one line only: " << second;
  }
}

}  // namespace
}  // namespace platform::x11::testing

#endif  // SUMORA_X11_TEST_SUMORA
