/*
 * Feeds short scripts to a ScriptDisplay and checks what comes out: the events of single pumps,
 * the messages a real window receives, and the JSON dumps and error reports. Some tests call
 * pumpEvents with a RecordedEvents; the others call start(), create extra windows or timers where
 * needed, and let run() pump messages until the script ends. The window procedure notes what it
 * gets in lists shared by the tests, which SetUp empties.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/script/ScriptDisplay.h"
#include "platform/kernel/Resources.h"
#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace {

// Keeps what a display delivered, as text.
class RecordedEvents : public platform::DisplayEvents {
 public:
  void keyEvent(HWND, bool down, UINT virtualKey, bool altDown) override {
    add((down ? "down " : "up ") + hex(virtualKey) + (altDown ? " alt" : ""));
  }
  void charEvent(HWND, BYTE character, bool altDown) override {
    add("char " + hex(character) + (altDown ? " alt" : ""));
  }
  void mouseEvent(HWND, UINT message, POINT, UINT) override { add("mouse " + hex(message)); }
  void focusEvent(HWND, bool gained) override { add(gained ? "focus" : "unfocus"); }
  void frameEvent(HWND, const RECT& frame) override {
    add("frame " + std::to_string(frame.right - frame.left) + "x" + std::to_string(frame.bottom - frame.top));
  }
  void closeEvent(HWND) override { add("close"); }
  void exposeEvent(HWND, const RECT&) override {}

  std::vector<std::string> take() {
    std::vector<std::string> all;
    all.swap(events_);
    return all;
  }

 private:
  static std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
  }
  void add(std::string event) { events_.push_back(std::move(event)); }
  std::vector<std::string> events_;
};

// Test menu: File (Open... 12), Edit (Cut 31 grayed, Special (Clear Entry 365)).
const MENUITEMTEMPLATE kMenu[] = {
    {MF_POPUP, 0, "&File"},          {MF_END, 12, "&Open..."},
    {MF_POPUP | MF_END, 0, "&Edit"}, {MF_GRAYED, 31, "Cu&t\tShift+Del"},
    {MF_SEPARATOR, 0, nullptr},      {MF_POPUP | MF_END, 0, "&Special"},
    {0, 364, "&Use Paste\tCtrl+U"},  {MF_END, 365, "C&lear Entry\tDel"},
};
const NAMEDMENU kMenus[] = {{"SCRIPT_MENU", kMenu, static_cast<int>(sizeof kMenu / sizeof kMenu[0])}};
const RESOURCETABLE kResources = {nullptr, 0, kMenus, 1, nullptr, 0, nullptr, 0};

// The lists are statics of functions rather than fixture members because the window procedure is a
// plain function without access to the fixture. Here menu and script commands stand as their ids
// and timers as 1000 plus theirs.
std::vector<int>& commands() {
  static std::vector<int> all;
  return all;
}
std::vector<int>& answers() {
  static std::vector<int> all;
  return all;
}
// The characters the test window received; '=' asks a question first.
std::string& typed() {
  static std::string all;
  return all;
}
// The notification codes of the test window's controls.
std::vector<int>& notifications() {
  static std::vector<int> all;
  return all;
}

// Records messages instead of acting on them, except for '=' and command 500, which open a box.
// MessageBox runs its own message loop, so further script lines can be carried out before it
// returns and its answer is noted.
LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
      typed() += static_cast<char>(wParam);
      if (wParam == '=') answers().push_back(MessageBox(window, "Go on?", "Question", MB_YESNO));
      return 0;
    case WM_COMMAND:
      // A control's notification brings its window in lParam; a menu choice has 0 there.
      if (lParam) {
        notifications().push_back(HIWORD(lParam));
        return 0;
      }
      commands().push_back(LOWORD(wParam));
      if (LOWORD(wParam) == 500) answers().push_back(MessageBox(window, "Replace it?", "Question", MB_YESNO));
      return 0;
    case WM_TIMER:
      // Stops the timer at its first tick, so it leaves a single entry.
      KillTimer(window, wParam);
      commands().push_back(1000 + static_cast<int>(wParam));
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{200, 150};
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

class ScriptFixture : public ::testing::Test {
 public:
  void SetUp() override {
    commands().clear();
    answers().clear();
    typed().clear();
    notifications().clear();
  }
  // Puts a headless display back, so later tests do not run on a script display.
  void TearDown() override { platform::installFreshHeadlessDisplay(); }

  // A fresh window system on a script display reading script, and an active window with a menu.
  platform::ScriptDisplay& start(const std::string& script) {
    // The window system is reset before the new display is installed, and resources of an earlier
    // test are cleared before this one registers its own. A test creates its extra windows after
    // start(), since the fresh window system begins here.
    platform::resetWindowSystem();
    auto display =
        std::make_unique<platform::ScriptDisplay>(std::make_unique<std::istringstream>(script), "test");
    // Taken before the move empties display; it is valid as long as the display stays installed.
    platform::ScriptDisplay& result = *display;
    platform::installDisplay(std::move(display));
    platform::clearResources();
    RegisterResources(&kResources);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.lpszClassName = "ScriptTest";
    windowClass.lpszMenuName = "SCRIPT_MENU";
    RegisterClass(&windowClass);
    window_ =
        CreateWindow("ScriptTest", "Script test", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, 0, 0, 0, nullptr);
    ShowWindow(window_, SW_SHOW);
    SetActiveWindow(window_);
    return result;
  }

  // The program's loop, until the script ends.
  static void run() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  // Has to be declared before root_, which is initialized from it.
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  HWND window_ = 0;
};

TEST_F(ScriptFixture, EachLineFeedsTheInputAKeyboardWould) {
  // What each pump delivers: a typed line one key a pump, as the program asks for input again.
  struct Case {
    const char* line;
    std::vector<std::vector<std::string>> pumps;
  };
  // aB needs two pumps, and the capital presses Shift (10) around B (42). With Alt held the events
  // carry alt until its own release, the last one. The keys that type nothing, Delete and F10,
  // give no char.
  const Case cases[] = {
      {"type aB", {{"down 41", "char 61", "up 41"}, {"down 10", "down 42", "char 42", "up 42", "up 10"}}},
      {"type +", {{"down 10", "down BB", "char 2B", "up BB", "up 10"}}},
      {"type \xC3\xA9", {{"char E9"}}},  // no key of the keyboard types it
      {"key Enter", {{"down 0D", "char 0D", "up 0D"}}},
      {"key Ctrl+U", {{"down 11", "down 55", "char 15", "up 55", "up 11"}}},
      {"key Alt+s", {{"down 12 alt", "down 53 alt", "char 73 alt", "up 53 alt", "up 12"}}},
      {"key Shift+Delete", {{"down 10", "down 2E", "up 2E", "up 10"}}},
      {"key F10", {{"down 79", "up 79"}}},
      {"resize 320 240", {{"frame 320x240"}}},
  };
  std::string script;
  // The comment and the blank line after every case show that skipped lines cost no pump of their
  // own.
  for (const Case& c : cases) script += std::string(c.line) + "\n# between\n\n";
  platform::ScriptDisplay& display = start(script);
  RecordedEvents events;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const std::vector<std::string>& pump : c.pumps) {
      ASSERT_TRUE(display.pumpEvents(events, -1));
      EXPECT_EQ(events.take(), pump);
    }
  }
  EXPECT_FALSE(display.pumpEvents(events, -1)) << "the script has ended";
  EXPECT_TRUE(events.take().empty());
}

TEST_F(ScriptFixture, ALongTypedLineTypesEveryCharacter) {
  std::string digits;
  // The digits run from 0 to 9 over and over, the last being 307 % 10 = 7, so a lost or swapped
  // character breaks the comparison.
  for (int i = 0; i < 308; ++i) digits += static_cast<char>('0' + i % 10);
  start("type " + digits + "\n");
  run();
  EXPECT_EQ(typed(), digits);
}

TEST_F(ScriptFixture, TypedKeysGoToTheWindowWithTheFocusWhenTheyAreRead) {
  // '=' opens a Yes/No box: 'n' is typed into the box and answers it, '5' goes to the window again.
  start("type 9/0=n5\ndump\n");
  testing::internal::CaptureStdout();
  run();
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_EQ(typed(), "9/0=5");
  EXPECT_EQ(answers(), std::vector<int>{IDNO});
  EXPECT_NE(
      dump.find(
          "\"messageBoxes\":[{\"text\":\"Go on?\",\"caption\":\"Question\",\"style\":4,\"answer\":\"No\"}]"),
      std::string::npos)
      << dump;
}

TEST_F(ScriptFixture, ABadLineIsReportedAndTheScriptGoesOn) {
  platform::ScriptDisplay& display = start("bogus words\nkey Nowhere\nkey Tab\n");
  RecordedEvents events;
  testing::internal::CaptureStderr();
  // One pump passes over both bad lines and delivers the Tab of the third.
  ASSERT_TRUE(display.pumpEvents(events, -1));
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(events.take(), (std::vector<std::string>{"down 09", "char 09", "up 09"}));
  EXPECT_NE(errors.find("test:1: unknown command \"bogus\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("test:2: unknown key \"Nowhere\""), std::string::npos) << errors;
}

TEST_F(ScriptFixture, MenusAreChosenThroughTheMenuLoop) {
  // Paths leave out the & and the shortcut after the tab, but the dots count: "File/Open..." is
  // found and "File/Open" is not. Of the six lines only two name an item that can be chosen, 365
  // and 12.
  start(
      "menu Edit/Special/Clear Entry\nmenu Edit/Cut\nmenu Edit/Nothing\nmenu File/Open\nmenu File/Open...\n"
      "menu Edit/Special\n");
  testing::internal::CaptureStderr();
  run();
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(commands(), (std::vector<int>{365, 12}));
  EXPECT_NE(errors.find("menu: \"Edit/Cut\" is grayed"), std::string::npos) << errors;
  EXPECT_NE(errors.find("menu: no item \"Edit/Nothing\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("menu: no item \"File/Open\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("opens a submenu"), std::string::npos) << errors;
}

TEST_F(ScriptFixture, MessageBoxesAreShownAndAnsweredAsPrepared) {
  // The first box takes the prepared No; the second has nothing prepared and gets Yes, its default
  // button. The third is held open during the first dump, until answer Yes ends it.
  start("answer No\ncommand 500\ncommand 500\nanswer hold\ncommand 500\ndump\nanswer Yes\ndump\n");
  testing::internal::CaptureStdout();
  run();
  std::string dumps = testing::internal::GetCapturedStdout();
  EXPECT_EQ(answers(), (std::vector<int>{IDNO, IDYES, IDYES}));
  size_t firstEnd = dumps.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  // A dump is one line, so the first newline splits the two. The first lists No and Yes, as the
  // held box has no answer yet; the second lists only the last Yes, because a dump takes the
  // records it prints.
  std::string whileHeld = dumps.substr(0, firstEnd);
  std::string after = dumps.substr(firstEnd + 1);
  EXPECT_NE(whileHeld.find("\"caption\":\"Question\""), std::string::npos) << "the held box is on screen";
  EXPECT_NE(whileHeld.find("\"text\":\"Replace it?\""), std::string::npos);
  EXPECT_NE(
      whileHeld.find("\"messageBoxes\":[{\"text\":\"Replace it?\",\"caption\":\"Question\",\"style\":4,"
                     "\"answer\":\"No\"},{\"text\":\"Replace it?\",\"caption\":\"Question\",\"style\":4,"
                     "\"answer\":\"Yes\"}]"),
      std::string::npos)
      << whileHeld;
  EXPECT_EQ(after.find("\"caption\":\"Question\",\"x\""), std::string::npos) << "the box has gone";
  EXPECT_NE(after.find("\"messageBoxes\":[{\"text\":\"Replace it?\",\"caption\":\"Question\",\"style\":4,"
                       "\"answer\":\"Yes\"}]"),
            std::string::npos)
      << after;
}

TEST_F(ScriptFixture, AHeldBoxIsEndedByAClickOrAKeyOfItsOwn) {
  start(
      "answer hold\ncommand 500\nclick No\nanswer hold\ncommand 500\nkey Enter\nanswer hold\ncommand 500\n"
      "key n\n");
  run();
  // click No gives IDNO, Enter presses the default button Yes, and n is the key of No.
  EXPECT_EQ(answers(), (std::vector<int>{IDNO, IDYES, IDNO}));
}

// A control that the active window lacks is clicked where the person sees it, on another
// window of the program, which the press activates; a disabled window's controls take no click.
TEST_F(ScriptFixture, AClickReachesAControlOfAnInactiveWindow) {
  start("click Other\nclick Blocked\n");
  HWND other = CreateWindow("ScriptTest", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 20, 200, 100, 0, 0,
                            0, nullptr);
  CreateWindow("Button", "Other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, other,
               static_cast<HMENU>(77), 0, nullptr);
  HWND blocked = CreateWindow("ScriptTest", "Blocked", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 200, 200, 100,
                              0, 0, 0, nullptr);
  CreateWindow("Button", "Blocked", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, blocked,
               static_cast<HMENU>(78), 0, nullptr);
  EnableWindow(blocked, FALSE);
  // Makes the main window active again after the others were created, so that Other is inactive
  // when its click comes.
  SetActiveWindow(window_);
  testing::internal::CaptureStderr();
  run();
  const std::string reports = testing::internal::GetCapturedStderr();
  EXPECT_EQ(notifications(), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_NE(reports.find("click: no control \"Blocked\""), std::string::npos) << reports;
}

TEST_F(ScriptFixture, OnlyADblclickIsADoubleClick) {
  // Three clicks on item 1 by separate commands with no time between, then a double click.
  start("select 1\nselect\nselect 1\ndblclick 2\n");
  HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL, 10, 10, 200,
                           100, window_, 9, 0, nullptr);
  for (const char* item : {"one", "two", "three"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  DWORD before = GetTickCount();
  run();
  // Only dblclick 2 counts. Item 1 is clicked on, off and on again, so it ends selected. The four
  // commands have three gaps between them, hence the 3 times 500 ms below.
  EXPECT_EQ(std::count(notifications().begin(), notifications().end(), LBN_DBLCLK), 1);
  EXPECT_EQ(SendMessage(list, LB_GETSEL, 1, 0), TRUE) << "clicked three times";
  EXPECT_GT(GetTickCount() - before, 3u * 500u) << "each command's click came after the double-click time";
}

TEST_F(ScriptFixture, TheClicksOfOneSelectAreNeverADoubleClick) {
  // A list two items high: each wanted item is scrolled to the top before its click, so every
  // click lands where the one before it did.
  start("select 3 5 7\n");
  // The high word of the dialog base units is the height of a character, so two rows fit.
  HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL, 10, 10, 200,
                           2 * HIWORD(GetDialogBaseUnits()) + 2, window_, 9, 0, nullptr);
  for (const char* item : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  run();
  EXPECT_EQ(std::count(notifications().begin(), notifications().end(), LBN_DBLCLK), 0);
  std::vector<int> selected;
  for (int i = 0; i < 10; ++i)
    if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(i);
  EXPECT_EQ(selected, (std::vector<int>{3, 5, 7}));
}

TEST_F(ScriptFixture, WaitRunsDueTimersAndResizeKeepsToTheLimits) {
  // The timer is due at 400 ms: the first wait reaches 300 and the second 500, so it fires during
  // the second. The 0 by 0 request ends at the 200 by 150 of WM_GETMINMAXINFO, while 500 by 400 is
  // above that limit and is kept.
  start("wait 300\ndump\nwait 200\nresize 0 0\ndump\nresize 500 400\n");
  SetTimer(window_, 7, 400, nullptr);
  testing::internal::CaptureStdout();
  run();
  std::string dumps = testing::internal::GetCapturedStdout();
  EXPECT_EQ(commands(), std::vector<int>{1007}) << "the timer ran once, after 400 ms of script time";
  EXPECT_NE(dumps.find("\"width\":200,\"height\":150"), std::string::npos) << dumps;
  RECT frame{};
  GetWindowRect(window_, &frame);
  EXPECT_EQ(frame.right - frame.left, 500);
  EXPECT_EQ(frame.bottom - frame.top, 400);
}

}  // namespace
