// The sumora program as a user meets it, run as its own process under the script display on a
// fresh root: what its windows show after scripted input, read from the display's dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testing/PngPicture.h"
#include "testing/SumoraRun.h"
#include "windows.h"

namespace {

using blackbox::Json;
using blackbox::Screen;

class ProgramTest : public blackbox::SumoraRun {
 protected:
  void writeSettings(const std::string& text) {
    writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\r\n" + text);
  }
};

}  // namespace

TEST_F(ProgramTest, FreshRootOpensAt15WithEveryComponentLaidOut) {
  const Screen screen = runExpecting("dump\n", 1)[0];
  ASSERT_TRUE(screen.found) << errors;
  const Json& window = screen.mainWindow;
  EXPECT_EQ(window["caption"].text, "Maevo's Sumora");
  EXPECT_EQ(window["x"].integer(), 15);
  EXPECT_EQ(window["y"].integer(), 15);
  EXPECT_TRUE(window["active"].boolean);

  const blackbox::Units g = blackbox::scriptUnits();
  const int client = g.dialogY(4) + g.dialogY(64) + 2 * g.border + g.dialogY(3) +  // tape
                     4 * (g.dialogY(12) + g.dialogY(3)) +  // memory, statistics, entry line, functions
                     g.dialogY(23) - g.dialogY(1) + g.dialogY(3) + g.dialogY(12) + g.dialogY(3) +
                     g.dialogY(54) + g.dialogY(4);
  EXPECT_EQ(screen.width, blackbox::outerSize(client).cx);
  EXPECT_EQ(screen.height, blackbox::outerSize(client).cy);

  // The bars from top to bottom in the order of their creation by the layout, and the tape's
  // list and the entry line's two windows beside them.
  int lists = 0;
  int statics = 0;
  for (const Json& child : window["children"].items) {
    lists += child["class"].text == "ListBox";
    statics += child["class"].text == "Static";
  }
  EXPECT_EQ(screen.bars, (std::vector<std::string>{"MS", "Ave", "1/X", "Deg", "Loan", "7"}));
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(statics, 2);
  EXPECT_EQ(screen.entry, "0");
}

TEST_F(ProgramTest, TypingACalculationShowsItsEntryAndTape) {
  const std::vector<Screen> screens = runExpecting("type 2+3*4=\ndump\ntype 20==\ndump\n", 2);
  EXPECT_EQ(screens[0].entry, "20");
  EXPECT_EQ(screens[0].runs, (std::vector<std::string>{"2| +", "3| x", "4| =", "20| T"}));
  EXPECT_EQ(screens[1].entry, "20");
  EXPECT_EQ(screens[1].runs, (std::vector<std::string>{"2| +", "3| x", "4| =", "20| T", "", "20| =", "20| T",
                                                       "", "20| =", "20| T"}));
}

TEST_F(ProgramTest, MenuShowsItsItemsAndCheckMarksAndFollowsTheCommands) {
  const std::vector<Screen> screens = runExpecting(
      "dump\nmenu Configure/Components/Number Pad\nmenu Configure/Decimals/Number/2\n"
      "menu Configure/Syntax/RPN\ndump\n",
      2);
  const Json& menu = screens[0].mainWindow["menu"];
  ASSERT_EQ(menu.items.size(), 4u);
  EXPECT_EQ(menu[0]["text"].text, "&File");
  EXPECT_EQ(menu[3]["text"].text, "&Help");
  struct Row {
    const char* text;
    bool checked;
    bool grayed;
  };
  const Row before[] = {
      {"&Tape...", true, false},           {"&Number Pad", true, false},     {"As &Needed", true, false},
      {"        &2", false, false},        {"&Calculator", true, false},     {"&RPN", false, false},
      {"&Negatives Red", true, false},     {"Always On &Top", false, false}, {"Cu&t\tShift+Del", false, true},
      {"&Copy Only Numbers", false, true}, {"&Decimal", true, false},        {"&Auto Insert", false, false}};
  for (const Row& row : before) {
    const Json* item = screens[0].menuItemAsGiven(row.text);
    ASSERT_NE(item, nullptr) << row.text;
    EXPECT_EQ((*item)["checked"].boolean, row.checked) << row.text;
    EXPECT_EQ((*item)["grayed"].boolean, row.grayed) << row.text;
  }

  const Json& after = screens[1].mainWindow;
  const Row changed[] = {{"&Number Pad", false, false},
                         {"As &Needed", false, false},
                         {"        &2", true, false},
                         {"&Calculator", false, false},
                         {"&RPN", true, false}};
  for (const Row& row : changed) {
    const Json* item = screens[1].menuItemAsGiven(row.text);
    ASSERT_NE(item, nullptr) << row.text;
    EXPECT_EQ((*item)["checked"].boolean, row.checked) << row.text;
  }
  EXPECT_EQ(after["children"].items.size(), 8u);  // the number pad's dialog is gone
  EXPECT_EQ(screens[1].entry, "0.00");
}

TEST_F(ProgramTest, SavedSettingsComeBackAtTheNextStart) {
  writeSettings("Left=40\r\nTop=30\r\nTrig=0\r\nHistory=0\r\nDecimals=2\r\nExit Style=1\r\n");
  const Screen screen = runExpecting("type 7\ndump\ncommand 29\n", 1)[0];
  EXPECT_EQ(screen.x, 40);
  EXPECT_EQ(screen.y, 30);
  EXPECT_EQ(screen.mainWindow["children"].items.size(), 7u);  // no tape, no trigonometry bar
  EXPECT_EQ(screen.entry, "7");

  EXPECT_EQ(
      readFile("drive_c/WINDOWS/sumora.ini"),
      "[Sumora]\r\nLeft=40\r\nTop=30\r\nTrig=0\r\nHistory=0\r\nDecimals=2\r\nExit Style=1\r\nOnTop=0\r\n"
      "Syntax=261\r\nRedNegs=1\r\nUnits=241\r\nHistLines=8\r\nStatistics=1\r\nMemory=1\r\nAutoDec=0\r\n"
      "Finance=1\r\nFunctions=1\r\nNumpad=1\r\n");
}

// A rebuild replaces the program file while the program runs; its help file is still the one
// beside the program's name.
TEST_F(ProgramTest, AProgramReplacedWhileItRunsStillFindsItsHelp) {
  const std::string built = program;
  runner.root().copyIn(built, "bin/sumora");
  runner.root().copyIn(built + ".hlp", "bin/sumora.hlp");
  program = root + "/bin/sumora";
  ASSERT_TRUE(runner.startScripted());
  runner.feed("dump\n");
  ASSERT_TRUE(runner.awaitDumps(1)) << runner.errors();
  runner.root().copyIn(built, "bin/sumora");
  runner.feed("key F1\ndump\n");
  ASSERT_TRUE(runner.awaitDumps(2)) << runner.errors();
  runner.endScript();
  EXPECT_TRUE(runner.awaitEnd());
  const Json& dump = runner.dumps()[1];
  EXPECT_TRUE(dump["messageBoxes"].items.empty()) << dump["messageBoxes"].items[0]["text"].text;
  std::vector<std::string> captions;
  for (const Json& window : dump["windows"].items) captions.push_back(window["caption"].text);
  EXPECT_EQ(captions, (std::vector<std::string>{"Maevo's Sumora Help - Contents", "Maevo's Sumora"}));
}

TEST_F(ProgramTest, ScreenshotShowsTheWholeCalculator) {
  const std::string shot = root + "/calculator.png";
  const Screen screen = runExpecting("type 12.5+7=\nscreenshot " + shot + "\ndump\n", 1)[0];
  ASSERT_TRUE(screen.found) << errors;
  PngPicture picture(shot);
  ASSERT_TRUE(picture.valid());
  // Where the client area lies on the screen, from the frame the dump reports.
  RECT outside{0, 0, 0, 0};
  AdjustWindowRect(&outside, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, TRUE);
  const int clientX = screen.x - outside.left;
  const int clientY = screen.y - outside.top;
  // The caption on both sides of its title is the active caption's colour.
  const int captionY = screen.y + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  for (int x : {screen.x + screen.width / 6, screen.x + screen.width * 5 / 6})
    EXPECT_EQ(picture.at(x, captionY), GetSysColor(COLOR_ACTIVECAPTION)) << "the caption at " << x;
  // Children at any depth (a bar's buttons are its children) stand in the main window's client
  // coordinates.
  const Json* memoryStore = nullptr;
  const Json* tape = nullptr;
  std::vector<const Json*> pending{&screen.mainWindow};
  while (!pending.empty()) {
    const Json* window = pending.back();
    pending.pop_back();
    for (const Json& child : (*window)["children"].items) {
      if (child["class"].text == "Button" && child["text"].text == "MS") memoryStore = &child;
      if (child["class"].text == "ListBox") tape = &child;
      pending.push_back(&child);
    }
  }
  ASSERT_TRUE(memoryStore && tape);
  EXPECT_EQ(picture.at(clientX + (*memoryStore)["x"].integer() + 4,
                       clientY + (*memoryStore)["y"].integer() + (*memoryStore)["height"].integer() / 2),
            GetSysColor(COLOR_BTNFACE))
      << "the face of the MS button";
  // The tape's first line: paper, with the ink of "12.5 +" in it.
  const int lineY = clientY + (*tape)["y"].integer() + 1 + blackbox::scriptUnits().dialogY(8) / 2;
  const int tapeLeft = clientX + (*tape)["x"].integer() + 1;
  EXPECT_EQ(picture.at(tapeLeft + 2, lineY), GetSysColor(COLOR_WINDOW)) << "the tape's paper";
  EXPECT_GT(picture.countInRow(lineY, tapeLeft, tapeLeft + (*tape)["width"].integer() - 2, RGB(0, 0, 0)), 0)
      << "the first tape line's ink";
  // Keep a copy where a person can look at it after the run.
  if (const char* keep = getenv("SUMORA_KEEP_SCREENSHOT")) {
    std::ifstream from(shot, std::ios::binary);
    std::ofstream(keep, std::ios::binary) << from.rdbuf();
  }
}
