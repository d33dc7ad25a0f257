// The help format's parser and the viewer behind WinHelp, on the headless display: which topic
// the window shows, its caption, scrolling, closing, and the boxes for files and topics that
// are not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/help/HelpFile.h"
#include "platform/help/HelpViewer.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace fs = std::filesystem;
using platform::help::HelpFile;
using platform::help::parseHelpText;

namespace {

// Shared by the parser tests and, as adder.hlp, by the window tests. It has a comment, joined
// lines, a blank line, tabbed kept lines and one CR LF ending. Contexts 91 and 95 leave 93 and 96
// free for lookups that must fail.
const char* const sample =
    "## a comment\n"
    "#title Adder Help\n"
    "#topic 91 Getting Started\n"
    "Type a number and\n"
    "press Enter.\n"
    "\n"
    "Second paragraph.\n"
    "  Key\tAction\n"
    "  F1\tHelp\n"
    "#topic 95 Menu Commands\n"
    "The File menu.\r\n";

// The first topic has four paragraphs because the two flowing lines join into one, while each kept
// line stays a paragraph of its own.
TEST(HelpFileTest, TopicsParagraphsAndKeptLines) {
  HelpFile file;
  std::string error;
  ASSERT_TRUE(parseHelpText(sample, &file, &error)) << error;
  EXPECT_EQ(file.title, "Adder Help");
  ASSERT_EQ(file.topics.size(), 2u);
  const auto& first = file.topics[0];
  EXPECT_EQ(first.context, 91u);
  EXPECT_EQ(first.title, "Getting Started");
  ASSERT_EQ(first.paragraphs.size(), 4u);
  EXPECT_EQ(first.paragraphs[0].text, "Type a number and press Enter.");
  EXPECT_FALSE(first.paragraphs[0].preformatted);
  EXPECT_EQ(first.paragraphs[1].text, "Second paragraph.");
  EXPECT_EQ(first.paragraphs[2].text, "Key\tAction");
  EXPECT_TRUE(first.paragraphs[2].preformatted);
  // The carriage return before the line feed must not end up in the text.
  EXPECT_EQ(file.find(95)->paragraphs[0].text, "The File menu.");
  EXPECT_EQ(file.find(96), nullptr);
}

TEST(HelpFileTest, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"text first\n#topic 1 A\n", "line 1: text before the first topic"},
      {"#topic A\n", "line 1: a topic needs a context number"},
      {"#topic 12x Title\n", "line 1: a topic needs a context number"},
      {"#topic 99999999999 Big\n", "line 1: a topic needs a context number"},
      {"#topic 1 A\n#topic 1 B\n", "line 2: context 1 has a topic already"},
      {"#topic 1 A\n#link 2\n", "line 2: unknown directive #link"},
      {"## only a comment\n", "line 2: the file has no topic"},
  };
  for (const Case& c : cases) {
    HelpFile file;
    std::string error;
    EXPECT_FALSE(parseHelpText(c.text, &file, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The two UTF-8 bytes of the accented letter become the single byte 0xE9. Dropping the control
// character leaves the blanks on both sides of it, hence two in a row.
TEST(HelpFileTest, TextComesInTheCodePage) {
  HelpFile file;
  std::string error;
  ASSERT_TRUE(parseHelpText("#topic 7 Caf\xc3\xa9\nA \x01 bell\n", &file, &error)) << error;
  EXPECT_EQ(file.topics[0].title, "Caf\xe9");
  EXPECT_EQ(file.topics[0].paragraphs[0].text, "A  bell");
}

// Gives each test a new headless display and a new root directory with adder.hlp in drive C.
class WinHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &platform::installFreshHeadlessDisplay();
    fs::create_directories(root_ + "/drive_c/APP");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // WinHelp reads it.
    std::ofstream(root_ + "/drive_c/APP/adder.hlp") << sample;
  }
  // The viewer's state belongs to the process, so a window left open would carry over into the
  // next test. Quitting with none open does no harm.
  void TearDown() override { WinHelp(0, nullptr, HELP_QUIT, 0); }

  std::string caption() {
    char text[200] = "";
    GetWindowText(platform::help::viewerWindow(), text, sizeof text);
    return text;
  }

  // Must be declared before root_, which is initialised from its path.
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  platform::HeadlessDisplay* display_ = nullptr;
};

TEST_F(WinHelpTest, ContextOpensItsTopicAndQuitCloses) {
  // The name is in capitals while the file on disk is in small letters, so this also covers
  // finding it regardless of case.
  ASSERT_TRUE(WinHelp(0, "C:\\APP\\ADDER.HLP", HELP_CONTEXT, 95));
  HWND viewer = platform::help::viewerWindow();
  ASSERT_NE(viewer, 0u);
  EXPECT_TRUE(IsWindowVisible(viewer));
  EXPECT_EQ(platform::help::shownTopic()->context, 95u);
  EXPECT_EQ(caption(), "Adder Help - Menu Commands");

  // The same viewer moves to another topic, and steps between them with the arrows.
  ASSERT_TRUE(WinHelp(0, "C:\\APP\\adder.hlp", HELP_INDEX, 0));
  EXPECT_EQ(platform::help::viewerWindow(), viewer);
  EXPECT_EQ(caption(), "Adder Help - Getting Started");
  // Sent straight to the window procedure, so the step does not depend on which window has the
  // keyboard.
  SendMessage(viewer, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(platform::help::shownTopic()->context, 95u);
  SendMessage(viewer, WM_KEYDOWN, VK_RIGHT, 0);  // already the last
  EXPECT_EQ(platform::help::shownTopic()->context, 95u);
  SendMessage(viewer, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(platform::help::shownTopic()->context, 91u);

  EXPECT_TRUE(WinHelp(0, "C:\\APP\\ADDER.HLP", HELP_QUIT, 0));
  EXPECT_FALSE(IsWindow(viewer));
  EXPECT_EQ(platform::help::viewerWindow(), 0u);
  EXPECT_EQ(platform::help::shownTopic(), nullptr);
  EXPECT_TRUE(display_->messageBoxes().empty());
}

TEST_F(WinHelpTest, LongTopicsScrollWithinTheirLength) {
  std::string text = "#topic 1 Long\n";
  // Eighty kept lines are far more than the window can show, so there is something to scroll.
  for (int i = 0; i < 80; ++i) text += "  line " + std::to_string(i) + "\n";
  std::ofstream(root_ + "/drive_c/APP/long.hlp") << text;
  ASSERT_TRUE(WinHelp(0, "C:\\APP\\LONG.HLP", HELP_CONTEXT, 1));
  HWND viewer = platform::help::viewerWindow();
  // The topic's height is known only after a painting; without this, the keys below would leave
  // the offset at 0.
  UpdateWindow(viewer);
  SendMessage(viewer, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(platform::help::scrollOffset(), 0);
  SendMessage(viewer, WM_KEYDOWN, VK_DOWN, 0);
  // One press of Down from the top moves by exactly one line, which gives the unit for the check
  // on End.
  const int line = platform::help::scrollOffset();
  EXPECT_GT(line, 0);
  SendMessage(viewer, WM_KEYDOWN, VK_END, 0);
  const int end = platform::help::scrollOffset();
  EXPECT_GT(end, 40 * line);
  SendMessage(viewer, WM_KEYDOWN, VK_NEXT, 0);
  // Page Down at the end must stay there, not run past the text.
  EXPECT_EQ(platform::help::scrollOffset(), end);
  SendMessage(viewer, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(platform::help::scrollOffset(), 0);
  SendMessage(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(platform::help::viewerWindow(), 0u);
}

// The mouse: the steps in the footer, the names in a table of contents, and the wheel, which
// goes where the keyboard is and so needs the click that gives the viewer the keyboard.
TEST_F(WinHelpTest, TheMouseStepsFollowsTopicNamesAndScrolls) {
  std::string text =
      "#topic 1 Contents\n"
      "Choose one:\n"
      "  Details    all about it\n"
      "  keys       every key\n"
      "  Nowhere    names no topic\n"
      "#topic 2 Details\n";
  for (int i = 0; i < 80; ++i) text += "  line " + std::to_string(i) + "\n";
  text += "#topic 3 Keys\nF1 opens the help.\n";
  std::ofstream(root_ + "/drive_c/APP/mouse.hlp") << text;
  ASSERT_TRUE(WinHelp(0, "C:\\APP\\MOUSE.HLP", HELP_CONTEXT, 1));
  HWND viewer = platform::help::viewerWindow();
  auto labels = [&] {
    // Paints first, because the hotspots are those of the last painting and would otherwise still
    // belong to the previous topic.
    UpdateWindow(viewer);
    std::vector<std::string> found;
    for (const auto& spot : platform::help::hotspots()) found.push_back(spot.label);
    return found;
  };
  // Where a person clicks: inside the viewer's client area, in the display's frame coordinates.
  auto clickAt = [&](POINT client) {
    // Goes through screen coordinates and subtracts the window's corner, which adds the frame and
    // caption to the client position.
    POINT screen = client;
    ClientToScreen(viewer, &screen);
    RECT frame{};
    GetWindowRect(viewer, &frame);
    display_->feedClick(viewer, POINT{screen.x - frame.left, screen.y - frame.top});
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  };
  auto click = [&](const std::string& label) {
    for (const auto& spot : platform::help::hotspots()) {
      if (spot.label != label) continue;
      clickAt(POINT{(spot.area.left + spot.area.right) / 2, (spot.area.top + spot.area.bottom) / 2});
      // Leaves the loop at once, since handling the click may repaint and so refill the very list
      // being walked.
      return true;
    }
    return false;
  };

  // The order is that of painting: the names in the topic from top to bottom, then the footer's
  // steps.
  EXPECT_EQ(labels(), (std::vector<std::string>{"Details", "keys", "Next >>"}))
      << "no step before the first topic; a name that is no topic is no jump";
  ASSERT_TRUE(click("keys"));
  EXPECT_EQ(platform::help::shownTopic()->context, 3u);
  // This file has no #title line, so the caption begins with the default word.
  EXPECT_EQ(caption(), "Help - Keys");
  EXPECT_EQ(labels(), (std::vector<std::string>{"<< Previous"}));
  ASSERT_TRUE(click("<< Previous"));
  EXPECT_EQ(platform::help::shownTopic()->context, 2u);

  // The keyboard is elsewhere; a click on the text brings it back, and the wheel scrolls.
  HWND other =
      CreateWindow("Static", "other", WS_OVERLAPPED | WS_VISIBLE, 600, 0, 100, 100, 0, 0, 0, nullptr);
  // Takes the keyboard away first, or the check that the click brings it back would pass without
  // proving anything.
  SetFocus(other);
  // Called for its painting alone: it measures topic 2, without which the wheel could not scroll.
  labels();
  // This point lies on the kept lines, whose single cells are never jumps.
  clickAt(POINT{200, 60});
  EXPECT_EQ(GetFocus(), viewer);
  EXPECT_EQ(platform::help::shownTopic()->context, 2u) << "a click on plain text goes nowhere";
  // The turn sits in the high word; -120 is one notch towards the user, which scrolls down.
  display_->feedMouse(viewer, WM_MOUSEWHEEL, POINT{200, 60}, static_cast<UINT>(MAKELONG(0, -120)));
  MSG message;
  while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  EXPECT_GT(platform::help::scrollOffset(), 0);
  DestroyWindow(other);
}

// Covers the three refusals in the order WinHelp checks them: the file is not found, the context
// has no topic, the text does not parse.
TEST_F(WinHelpTest, MissingFileOrTopicGivesABoxAndFalse) {
  std::ofstream(root_ + "/drive_c/APP/broken.hlp") << "#topic x\n";
  struct Case {
    const char* file;
    DWORD context;
    const char* text;
  } cases[] = {
      {"C:\\APP\\NONE.HLP", 91, "Cannot find the help file C:\\APP\\NONE.HLP."},
      {"C:\\APP\\ADDER.HLP", 93, "The help file C:\\APP\\ADDER.HLP has no topic for context 93."},
      {"C:\\APP\\BROKEN.HLP", 1,
       "The help file C:\\APP\\BROKEN.HLP cannot be read: line 1: a topic needs a context number."},
  };
  HWND owner = CreateWindow("Static", "owner", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
  for (const Case& c : cases) {
    // The display keeps the boxes of earlier cases, so each case checks that exactly one was
    // added.
    const size_t before = display_->messageBoxes().size();
    EXPECT_FALSE(WinHelp(owner, c.file, HELP_CONTEXT, c.context)) << c.file;
    ASSERT_EQ(display_->messageBoxes().size(), before + 1) << c.file;
    const auto& box = display_->messageBoxes().back();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "Help");
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    // The file and topic are checked before any window is created, so a refusal must not leave an
    // empty viewer behind.
    EXPECT_EQ(platform::help::viewerWindow(), 0u);
  }
  DestroyWindow(owner);
}

}  // namespace
