// Inputs at the edges of what a user usually meets: time results too large for the time text,
// a window position from a hand-edited settings file, and tape names typed without a drive.
#include <string>
#include <vector>

#include "testing/FreshDisplay.h"
#include "testing/SumoraRun.h"
#include "windows.h"

namespace blackbox {
namespace {

class OutsideTheUsualRange : public SumoraRun {
 protected:
  void settings(const std::string& lines) { writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\r\n" + lines); }
};

TEST_F(OutsideTheUsualRange, ALargeTimeResultKeepsItsValueOnTheEntryLine) {
  std::vector<Screen> screens = runExpecting(
      "menu Configure/Units/Time/Years\ntype 1000000*2=\ndump\ntype +1=\ndump\n"
      "type 1000000*2=\nkey Backspace\ndump\n",
      3);
  EXPECT_EQ(screens[0].tape.back(), "2e+06 T");
  EXPECT_EQ(screens[0].entry, "2,000,000");
  EXPECT_EQ(screens[1].entry, "2,000,001");
  EXPECT_EQ(screens[2].entry, "200,000");
}

TEST_F(OutsideTheUsualRange, AWindowPositionOffTheScreenIsBroughtBackWithItsCaption) {
  platform::installFreshHeadlessDisplay();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int frameX = GetSystemMetrics(SM_CXFRAME);
  const int frameY = GetSystemMetrics(SM_CYFRAME);

  struct Position {
    const char* left;
    const char* top;
  };
  // Positions whose caption is on the screen stay as they are, also partly outside it.
  const Position kept[] = {{"15", "15"}, {"0", "0"}, {"-40", "-2"}, {"300", "200"}};
  for (const Position& p : kept) {
    SCOPED_TRACE(std::string(p.left) + "," + p.top);
    settings(std::string("Left=") + p.left + "\r\nTop=" + p.top + "\r\n");
    std::vector<Screen> screens = runExpecting("dump\n", 1);
    EXPECT_EQ(screens[0].x, std::stoi(p.left));
    EXPECT_EQ(screens[0].y, std::stoi(p.top));
  }

  const Position off[] = {{"-30000", "99999"}, {"99999", "-30000"}, {"5000", "5000"}, {"-500", "-500"}};
  for (const Position& p : off) {
    SCOPED_TRACE(std::string(p.left) + "," + p.top);
    settings(std::string("Left=") + p.left + "\r\nTop=" + p.top + "\r\n");
    std::vector<Screen> screens = runExpecting("dump\n", 1);
    const Screen& s = screens[0];
    // The whole height of the caption and at least a caption-high square of its width.
    EXPECT_GE(s.y + frameY, 0);
    EXPECT_LE(s.y + frameY + caption, screenHeight);
    EXPECT_GE(s.x + s.width - frameX, caption);
    EXPECT_LE(s.x + frameX, screenWidth - caption);
  }
}

TEST_F(OutsideTheUsualRange, ATapeNameWithoutADriveLiesInTheWindowsDirectory) {
  runExpecting("type 7+\nmenu File/Save\ntype mytape\nkey Enter\nmenu File/Exit\n", 0);
  EXPECT_TRUE(exists("drive_c/WINDOWS/MYTAPE.SR"));
  EXPECT_NE(readFile("drive_c/WINDOWS/sumora.ini").find("Last Tape=C:\\WINDOWS\\MYTAPE.SR\r\n"),
            std::string::npos);

  // The next start proposes the full name and opens the same file.
  std::vector<Screen> screens = runExpecting("menu File/Open...\ndump\nkey Enter\ndump\n", 2);
  const Json* dialog = screens[0].dialog("Open File");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ((*Screen::control(*dialog, 101))["text"].text, "C:\\WINDOWS\\MYTAPE.SR");
  EXPECT_EQ(screens[1].tape, std::vector<std::string>{"7 +"});
  EXPECT_EQ(screens[1].boxes, std::vector<Box>{});
}

}  // namespace
}  // namespace blackbox
