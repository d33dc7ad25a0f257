// The main window's height as the user shows and hides the components and drags the frame: the
// window fits what it shows, and a tape dragged below one line goes away and comes back.
#include <string>
#include <vector>

#include "testing/SumoraRun.h"

namespace blackbox {
namespace {

class ProgramLayoutTest : public SumoraRun {};

const char* const hideAllBars =
    "menu Configure/Components/Memory\nmenu Configure/Components/Statistics\n"
    "menu Configure/Components/Functions\nmenu Configure/Components/Trigonometry\n"
    "menu Configure/Components/Finance\nmenu Configure/Components/Number Pad\n";

TEST_F(ProgramLayoutTest, HidingAndShowingABarShrinksAndGrowsTheWindow) {
  std::vector<Screen> screens = runExpecting(
      "dump\nmenu Configure/Components/Memory\ndump\nmenu Configure/Components/Memory\ndump\n", 3);
  const Units u = scriptUnits();
  EXPECT_EQ(screens[0].height - screens[1].height, u.dialogY(12) + u.dialogY(3));
  EXPECT_FALSE(screens[1].checked("Memory"));
  EXPECT_EQ(screens[1].bars, (std::vector<std::string>{"Ave", "1/X", "Deg", "Loan", "7"}));
  EXPECT_EQ(screens[2].height, screens[0].height);
  EXPECT_TRUE(screens[2].checked("Memory"));
  ASSERT_EQ(screens[2].bars.size(), 6u);
  EXPECT_EQ(screens[2].bars.back(), "MS");  // its dialog is made anew, after the others
}

TEST_F(ProgramLayoutTest, WithEverythingHiddenOnlyTheEntryLineRemains) {
  std::vector<Screen> screens = runExpecting(
      std::string(hideAllBars) + "menu Configure/Components/Tape...\nclick Show List?\nclick OK\ndump\n", 1);
  const Units u = scriptUnits();
  EXPECT_EQ(screens[0].height, outerHeight(u.dialogY(4) + u.dialogY(12) + u.dialogY(4)));
  EXPECT_EQ(screens[0].tapeTop, -1);
  EXPECT_TRUE(screens[0].bars.empty());
  EXPECT_FALSE(screens[0].checked("Tape..."));
  EXPECT_EQ(screens[0].entry, "0");
}

// A tape longer than the screen is tall (the settings file allows any number of lines) must not
// push the entry line and the bars below the screen's edge.
TEST_F(ProgramLayoutTest, ALongTapeShowsTheLinesThatFitOnTheScreen) {
  writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\r\nHistLines=60\r\nTop=40\r\n");
  std::vector<Screen> screens = runExpecting("dump\nmenu Configure/Components/Tape...\nclick OK\ndump\n", 2);
  const Units u = scriptUnits();
  const int line = u.dialogY(8);
  for (const Screen& screen : screens) {
    EXPECT_EQ(screen.y, 40);
    EXPECT_LE(screen.y + screen.height, 768) << "the screen of the script display is 768 pixels high";
    EXPECT_GT(screen.y + screen.height, 768 - line) << "as many lines as fit, not fewer";
    EXPECT_TRUE(screen.checked("Tape..."));
  }
  EXPECT_EQ(screens[1].height, screens[0].height) << "the tape's dialog keeps to the screen too";
}

TEST_F(ProgramLayoutTest, DraggingTheFrameSetsTheTapeLines) {
  const Units u = scriptUnits();
  const int entryOnly = outerHeight(u.dialogY(4) + u.dialogY(12) + u.dialogY(4));
  const int list = 2 + u.dialogY(3);  // the list's borders and the gap below it
  const int line = u.dialogY(8);
  std::vector<Screen> screens =
      runExpecting(std::string(hideAllBars) + "type 1+2+3+4+5+6+7+8+9+\ndump\n" +  //
                       "resize 240 " + std::to_string(entryOnly + list + 3 * line + line / 2) + "\ndump\n" +
                       "resize 240 " + std::to_string(entryOnly + list + line / 2) + "\ndump\n" +
                       "resize 240 " + std::to_string(entryOnly + list + 12 * line) + "\ndump\n",
                   4);
  EXPECT_EQ(screens[0].height, entryOnly + list + 8 * line);
  EXPECT_EQ(screens[0].tapeTop, 1);

  // Three and a half lines' room: three lines, the window snaps to them, the newest line stays in view.
  EXPECT_EQ(screens[1].height, entryOnly + list + 3 * line);
  EXPECT_EQ(screens[1].tapeTop, 6);
  EXPECT_TRUE(screens[1].checked("Tape..."));

  // Less than one line: the tape goes and its check mark with it.
  EXPECT_EQ(screens[2].height, entryOnly);
  EXPECT_EQ(screens[2].tapeTop, -1);
  EXPECT_FALSE(screens[2].checked("Tape..."));

  // Taller again: the tape is back with every line it had.
  EXPECT_EQ(screens[3].height, entryOnly + list + 12 * line);
  EXPECT_TRUE(screens[3].checked("Tape..."));
  EXPECT_EQ(screens[3].tape.size(), 9u);
}

}  // namespace
}  // namespace blackbox
