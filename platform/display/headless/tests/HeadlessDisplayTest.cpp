// The headless display: screenshots of what the core drew, message boxes answered from prepared
// answers, beeps, its clock, the screen size, and choosing a display from the environment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "testing/PngPicture.h"
#include "windows.h"

namespace platform {
namespace {

LRESULT textProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 8, 8, "1,234.56 +", 10);
    // The hex escape ends at the space and makes one byte, so the length is 4 + 1 + 1 + 1 + 5 =
    // 12.
    TextOut(dc, 8, 26, "Tape \xB7 Entry", 12);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a new headless display and the "Shot" window class, whose procedure paints two
// lines of text. TearDown resets the window system while fresh_ still exists, because members are
// destroyed only after it has run.
class HeadlessDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &installFreshHeadlessDisplay();
    WNDCLASS wc{};
    wc.lpfnWndProc = textProcedure;
    // Win32 takes a system colour as a class brush in the form index + 1, which keeps 0 free to
    // mean no brush.
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "Shot";
    RegisterClass(&wc);
  }
  void TearDown() override { resetWindowSystem(); }
  FreshRoot fresh_;
  // Must be declared after fresh_, because members are initialized in declaration order and this
  // one reads it.
  std::filesystem::path dir_ = fresh_.path();
  HeadlessDisplay* display_ = nullptr;
};

TEST_F(HeadlessDisplayTest, ScreenshotsShowFrameCaptionAndClientAsDrawn) {
  HWND w = CreateWindow("Shot", "Maevo's Sumora",
                        WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE, 100, 80, 240,
                        120, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0u);
  // Paints at once, without a message loop, so the display holds a finished image before the
  // screenshots are taken.
  UpdateWindow(w);
  std::string one = (dir_ / "window.png").string();
  std::string all = (dir_ / "screen.png").string();
  ASSERT_TRUE(display_->saveScreenshot(w, one));
  ASSERT_TRUE(display_->saveScreenshot(0, all));
  PngPicture window(one), screen(all);
  EXPECT_EQ(window.at(0, 0), RGB(0, 0, 0)) << "the frame's outer line";
  EXPECT_EQ(window.width(), 240);
  // At 96 dots per inch the frame is 4 pixels wide and the caption 20 high, so y = 4 + 3 lies
  // three pixels into the caption.
  EXPECT_EQ(window.at(120, 4 + 3), GetSysColor(COLOR_ACTIVECAPTION)) << "an active caption";
  EXPECT_EQ(window.at(230, 100), GetSysColor(COLOR_WINDOW)) << "the erased client";
  // The same caption pixel as above, moved by the window's position: (120, 7) in the window is
  // (220, 87) on the screen.
  EXPECT_EQ(screen.at(100 + 120, 80 + 7), GetSysColor(COLOR_ACTIVECAPTION)) << "placed on the screen";
  EXPECT_EQ(screen.at(10, 10), GetSysColor(COLOR_BACKGROUND)) << "the desktop around it";
  EXPECT_FALSE(display_->saveScreenshot(0x7777777, one)) << "no such window";
  EXPECT_FALSE(std::filesystem::exists(one + ".partial"));
}

// The one queued answer goes to the first box, although that style's default would be IDYES. The
// later boxes find the queue empty and fall back to their default buttons.
TEST_F(HeadlessDisplayTest, MessageBoxesAnswerFromTheQueueThenByDefaultAndAreRecorded) {
  display_->queueMessageBoxAnswer(IDNO);
  int answer = 0;
  ASSERT_TRUE(display_->answerMessageBox(0, "Save?", "Sumora", MB_YESNOCANCEL, &answer));
  EXPECT_EQ(answer, IDNO);
  struct Case {
    UINT style;
    int expected;
  };
  // The default button picks the column: MB_YESNOCANCEL with MB_DEFBUTTON3 reads index 2 and gives
  // IDCANCEL, while a style without a default flag reads index 0.
  const Case defaults[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  for (const Case& c : defaults) {
    display_->answerMessageBox(0, "t", "c", c.style, &answer);
    EXPECT_EQ(answer, c.expected) << c.style;
  }
  // One box answered from the queue plus the six in the table.
  ASSERT_EQ(display_->messageBoxes().size(), 7u);
  EXPECT_EQ(display_->messageBoxes()[0].text, "Save?");
  EXPECT_EQ(display_->messageBoxes()[0].caption, "Sumora");
  EXPECT_EQ(display_->messageBoxes()[0].answer, IDNO);
  display_->clearMessageBoxes();
  EXPECT_TRUE(display_->messageBoxes().empty());
}

TEST_F(HeadlessDisplayTest, BeepsAreCountedAndTheClockMovesOnlyWhenAdvanced) {
  MessageBeep(0);
  MessageBeep(0);
  EXPECT_EQ(display_->beepCount(), 2);
  DWORD start = GetCurrentTime();
  EXPECT_EQ(start, HeadlessDisplay::startTime);
  // A second reading with nothing in between must be equal, which a clock tied to real time could
  // not promise.
  EXPECT_EQ(GetCurrentTime(), start);
  display_->advanceClock(250);
  EXPECT_EQ(GetCurrentTime(), start + 250);
}

TEST_F(HeadlessDisplayTest, TheScreenSizeComesFromTheEnvironment) {
  struct Case {
    const char* value;
    int width, height;
  };
  // One good size, then three refusals: no number at all, a size under the 320x200 minimum, and
  // text after the height.
  const Case cases[] = {
      {"800x600", 800, 600}, {"junk", 1024, 768}, {"10x10", 1024, 768}, {"800x600x", 1024, 768}};
  for (const Case& c : cases) {
    setenv("SUMORA_SCREEN", c.value, 1);
    // Built inside the loop because the constructor reads SUMORA_SCREEN; changing the variable
    // later has no effect on an existing display.
    HeadlessDisplay display;
    EXPECT_EQ(display.screenRect().right, c.width) << c.value;
    EXPECT_EQ(display.screenRect().bottom, c.height) << c.value;
  }
  unsetenv("SUMORA_SCREEN");
}

TEST_F(HeadlessDisplayTest, SumoraDumpWritesWhatTheWindowsShowOnSignalWhenNextPumped) {
  std::filesystem::path dump = dir_ / "windows.json";
  // The process-wide handler takes its path only at the first successful install. If an earlier
  // test in the same process had set SUMORA_DUMP, the dump would still go to that test's file.
  setenv("SUMORA_DUMP", dump.c_str(), 1);
  installFreshHeadlessDisplay();  // reads SUMORA_DUMP
  // The path has been copied by now, so the variable can go before the dump is written.
  unsetenv("SUMORA_DUMP");
  HWND w = CreateWindow("Static", "Dumped here", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 80, 0,
                        0, 0, nullptr);
  ASSERT_NE(w, 0u);
  runPendingMessages();
  EXPECT_FALSE(std::filesystem::exists(dump)) << "no signal, no dump";

  // raise returns only after the handler has run, so the request is already pending when the next
  // line finds no file.
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  EXPECT_FALSE(std::filesystem::exists(dump)) << "written when the program next waits, not in the handler";
  runPendingMessages();
  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.str().rfind("{\"windows\":[", 0), 0u) << text.str();
  EXPECT_NE(text.str().find("\"caption\":\"Dumped here\""), std::string::npos) << text.str();
  EXPECT_EQ(text.str().back(), '\n');
  // The dump must be the only entry in the directory; a leftover from the atomic replacement would
  // make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";

  // With the first dump removed, a second write without a new signal would show up as a new file.
  std::filesystem::remove(dump);
  runPendingMessages();
  EXPECT_FALSE(std::filesystem::exists(dump)) << "one dump a signal";
}

TEST_F(HeadlessDisplayTest, TheEnvironmentChoosesTheDisplayOrSaysWhyNone) {
  // Copied into strings, because later setenv and unsetenv calls may invalidate the pointers
  // getenv returned.
  std::string saved = std::getenv("SUMORA_DISPLAY") ? std::getenv("SUMORA_DISPLAY") : "";
  const char* x = std::getenv("DISPLAY");
  std::string savedX = x ? x : "";
  std::string error;
  setenv("SUMORA_DISPLAY", "headless", 1);
  auto display = createDisplayFromEnvironment(&error);
  ASSERT_NE(display, nullptr);
  EXPECT_STREQ(display->name(), "headless");
  unsetenv("SUMORA_DISPLAY");
  unsetenv("DISPLAY");
  EXPECT_EQ(createDisplayFromEnvironment(&error), nullptr);
  EXPECT_EQ(error, "No display: set DISPLAY for the X desktop, or SUMORA_DISPLAY=headless or script:FILE");
  // A misspelt name must be reported, not quietly replaced by another display.
  setenv("SUMORA_DISPLAY", "headles", 1);
  EXPECT_EQ(createDisplayFromEnvironment(&error), nullptr);
  EXPECT_EQ(error, "Unknown SUMORA_DISPLAY \"headles\": choose x11, headless or script:FILE");
  // The table the build fills: each display by its name, an argument after the colon.
  struct Case {
    const char* choice;
    const char* name;  // null: none, with error
    const char* error;
  };
  // DISPLAY is still unset from above, and the x11 row depends on that for its error.
  const Case cases[] = {
      {"headless", "headless", ""},
      {"script:/nonexistent/demo.script", nullptr, "Cannot read the script /nonexistent/demo.script"},
      {"script", nullptr, "The script display needs a file: SUMORA_DISPLAY=script:FILE"},
      {"x11", nullptr, "No display: DISPLAY is not set"},
      {"wayland", nullptr, "Unknown SUMORA_DISPLAY \"wayland\": choose x11, headless or script:FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    setenv("SUMORA_DISPLAY", c.choice, 1);
    // Emptied for each row, so a message left by the row before cannot satisfy the check.
    error.clear();
    auto chosen = createDisplayFromEnvironment(&error);
    if (c.name) {
      ASSERT_NE(chosen, nullptr);
      EXPECT_STREQ(chosen->name(), c.name);
    } else {
      EXPECT_EQ(chosen, nullptr);
      // Only the beginning is compared, so a message may go on with further detail after the
      // expected text.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
  setenv("SUMORA_DISPLAY", saved.c_str(), 1);
  if (!savedX.empty()) setenv("DISPLAY", savedX.c_str(), 1);
}

}  // namespace
}  // namespace platform
