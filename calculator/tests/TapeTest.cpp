// The tape as the user works with it: its length limit and blank lines, red lines, selection
// with the items that follow it, deletion, recall by double click, statistics and reuse.
#include <string>
#include <vector>

#include "testing/SumoraRun.h"

namespace blackbox {
namespace {

class ProgramTapeTest : public SumoraRun {};

std::string typedLines(int from, int to) {
  std::string script;
  for (int i = from; i <= to; ++i) script += "type " + std::to_string(i) + "+\n";
  return script;
}

TEST_F(ProgramTapeTest, KeepsTheNewest150LinesWithTheNewestAtTheBottom) {
  std::vector<Screen> screens = runExpecting(typedLines(1, 150) + "dump\ntype 151+\ndump\n", 2);
  ASSERT_EQ(screens[0].tape.size(), 150u);
  EXPECT_EQ(screens[0].tape.front(), "1 +");
  ASSERT_EQ(screens[1].tape.size(), 150u);
  EXPECT_EQ(screens[1].tape.front(), "2 +");
  EXPECT_EQ(screens[1].tape.back(), "151 +");
  EXPECT_EQ(screens[1].tapeTop, 142);  // eight lines shown, the last of them the newest
}

TEST_F(ProgramTapeTest, TotalsStandApartByOneBlankLine) {
  std::vector<Screen> screens =
      runExpecting("type 1+2=\nmenu Edit/New Line\ntype 3+4=\ntype 5+\nkey Esc\ntype 6+\ndump\n", 1);
  EXPECT_EQ(screens[0].tape,
            (std::vector<std::string>{"1 +", "2 =", "3 T", "", "3 +", "4 =", "7 T", "", "5 +", "", "6 +"}));
}

TEST_F(ProgramTapeTest, NegativesAreRedAndAddingMachineSubtractionsToo) {
  std::vector<Screen> screens = runExpecting(
      "type 5~+\nmenu Configure/Syntax/Sumora\ntype 3-200*15%-\ndump\n"
      "menu Configure/Syntax/Calculator\ndump\nmenu Configure/Negatives Red\ndump\n",
      3);
  EXPECT_EQ(screens[0].tape,
            (std::vector<std::string>{"-5 +", "3 -", "200 x", "15 %", "30 T", "", "170 -%"}));
  EXPECT_EQ(screens[0].red, (std::vector<bool>{true, true, false, false, false, false, false}));
  EXPECT_EQ(screens[1].red, (std::vector<bool>{true, false, false, false, false, false, false}));
  EXPECT_TRUE(screens[1].checked("Negatives Red"));
  EXPECT_EQ(screens[2].red, std::vector<bool>(7, false));
  EXPECT_FALSE(screens[2].checked("Negatives Red"));
}

TEST_F(ProgramTapeTest, SelectionEnablesTheItemsThatNeedIt) {
  std::vector<Screen> screens =
      runExpecting("menu Edit/Select All\ndump\n" + typedLines(1, 12) +
                       "key Tab\ndump\nmenu Edit/Select All\ndump\n"
                       "select 2 3\nmenu Edit/Delete\ndump\nmenu Edit/Select All\nmenu Edit/Delete\ndump\n",
                   5);
  const char* items[] = {"Cut", "Copy", "Delete", "Copy Only Numbers"};
  for (const char* item : items) EXPECT_TRUE(screens[0].grayed(item)) << item;
  EXPECT_EQ(screens[0].tape.size(), 0u);

  // Tab selects the top visible line.
  std::vector<bool> topLine(12, false);
  topLine[4] = true;
  EXPECT_EQ(screens[1].selected, topLine);
  for (const char* item : items) EXPECT_FALSE(screens[1].grayed(item)) << item;
  EXPECT_EQ(screens[2].selected, std::vector<bool>(12, true));

  EXPECT_EQ(screens[3].tape.size(), 10u);
  EXPECT_EQ(screens[3].tape[2], "5 +");
  for (const char* item : items) EXPECT_TRUE(screens[3].grayed(item)) << item;
  EXPECT_EQ(screens[4].tape.size(), 0u);
  for (const char* item : items) EXPECT_TRUE(screens[4].grayed(item)) << item;
}

TEST_F(ProgramTapeTest, DoubleClickRecallsALine) {
  std::vector<Screen> screens = runExpecting("type 12.5+3=\ndblclick 0\ndump\ntype *2=\ndump\n", 2);
  EXPECT_EQ(screens[0].entry, "12.5");
  EXPECT_EQ(screens[0].tape.size(), 3u);  // recalling adds no line
  EXPECT_EQ(screens[1].entry, "25");
}

TEST_F(ProgramTapeTest, StatisticsOverTheSelectedLines) {
  struct Statistic {
    const char* script;
    const char* entry;
  };
  const Statistic table[] = {
      {"type 2+4=\nselect 0 1 2\nclick Cnt\n", "3"},
      {"type 2+4=\nselect 0 1 2\nclick Sum\n", "12"},
      {"type 2+4=\nselect 0 1 2\nclick Ave\n", "4"},
      {"type 2+4+4+4+5+5+7+9+\nmenu Edit/Select All\nclick Dev\n", "2.1380899352994"},
      {"type 7+\nmenu Edit/Select All\nclick Dev\n", "0"},
      // Blank lines are not counted.
      {"type 1+2=3+\nmenu Edit/Select All\nclick Cnt\n", "4"},
      // The adding machine counts a '-' line as negative, the calculator does not.
      {"menu Configure/Syntax/Sumora\ntype 10+4-\nselect 0 1\nclick Sum\n", "6"},
      {"menu Configure/Syntax/Sumora\ntype 10+4-\nmenu Configure/Syntax/Calculator\nselect 0 1\nclick Sum\n",
       "14"},
      // An hours line counts in minutes while the unit is minutes.
      {"menu Configure/Units/Time/Hours\ntype 2+\nmenu Configure/Units/Time/Minutes\nselect 0\nclick Sum\n",
       "02:00"},
  };
  for (const Statistic& row : table) {
    SCOPED_TRACE(row.script);
    std::vector<Screen> screens = runExpecting(std::string(row.script) + "dump\n", 1);
    EXPECT_EQ(screens[0].entry, row.entry);
    EXPECT_EQ(screens[0].boxes, std::vector<Box>{});
  }
}

TEST_F(ProgramTapeTest, UseReplaysTheSelectedLines) {
  struct Replay {
    const char* script;
    const char* entry;
    size_t lines;  // tape lines afterwards
  };
  const Replay table[] = {
      // The three lines of 2 + 3 = replayed after a clear: the total line adds nothing.
      {"type 2+3=\nkey Esc\nselect 0 1 2\nclick Use\n", "5", 7},
      // The adding machine's percent add-on replays to 230 and skips its own total line.
      {"menu Configure/Syntax/Sumora\ntype 200*15%+\nkey Esc\nselect 0 1 2 4\nclick Use\n", "230", 11},
      // An error in the first line does not stop the rest.
      {"type 5/0=\ntype 7+\nkey Esc\nselect 0 1 4\nclick Use\n", "7", 11},
  };
  for (const Replay& row : table) {
    SCOPED_TRACE(row.script);
    std::vector<Screen> screens = runExpecting(std::string(row.script) + "dump\n", 1);
    EXPECT_EQ(screens[0].entry, row.entry);
    EXPECT_EQ(screens[0].tape.size(), row.lines);
  }

  // Lines dropped from a full tape while replaying are still replayed as they were.
  std::vector<Screen> full = runExpecting(typedLines(1, 150) + "select 0 1 2 3 4\nclick Use\ndump\n", 1);
  ASSERT_EQ(full[0].tape.size(), 150u);
  EXPECT_EQ(full[0].entry, "11,340");
  EXPECT_EQ(std::vector<std::string>(full[0].tape.end() - 5, full[0].tape.end()),
            (std::vector<std::string>{"1 +", "2 +", "3 +", "4 +", "5 +"}));
}

}  // namespace
}  // namespace blackbox
