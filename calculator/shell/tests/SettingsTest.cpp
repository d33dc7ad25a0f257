/*
 * Checks how settings travel between sumora.ini and the running calculator: the defaults of a
 * fresh root, the exact text of a save, and what a later start makes of stored values, including
 * ones outside their ranges. Values get in either through setting(), which must come before
 * start(), or through menu commands after it, and command 29 writes the file. Results are read
 * from the shell variables, the menu check marks and the file itself. The last two tests cover a
 * change of the international settings and a save that fails.
 */
#include "ShellFixture.h"

namespace {

// Binary mode keeps the "\r\n" line ends as they are on disk. A file that does not exist gives an
// empty string.
std::string settingsText(const std::string& root) {
  std::ifstream in(root + "/drive_c/WINDOWS/sumora.ini", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

TEST_F(ShellTest, AFreshRootGivesTheDefaults) {
  start();
  EXPECT_EQ(frame().left, 15);
  EXPECT_EQ(frame().top, 15);
  EXPECT_EQ(shell::syntax, 261);
  EXPECT_EQ(shell::currentUnit, 241);
  EXPECT_EQ(shell::decimals, -1);
  EXPECT_EQ(shell::redNegatives, 1);
  EXPECT_EQ(window->alwaysOnTop(), 0);
  EXPECT_EQ(window->tape().visibleLines(), 8);
  EXPECT_EQ(window->tape().exitStyle(), 2);
  EXPECT_FALSE(window->entryLine().autoDecimal());
  for (Component* component :
       {static_cast<Component*>(&window->tape()), static_cast<Component*>(&window->memoryBar()),
        static_cast<Component*>(&window->statisticsBar()), static_cast<Component*>(&window->functionsBar()),
        static_cast<Component*>(&window->trigBar()), static_cast<Component*>(&window->financeBar()),
        static_cast<Component*>(&window->numberPadBar())}) {
    EXPECT_TRUE(component->visible()) << component->settingsName();
    EXPECT_NE(component->handle(), 0u) << component->settingsName();
  }
  EXPECT_EQ(entry(), "0");
}

TEST_F(ShellTest, SaveSettingsWritesEveryKeyAndTheNextStartReadsThemBack) {
  start();
  // The commands move settings off their defaults: 263 the syntax, 255 the decimals to 3, 23 the
  // red negatives to 0, 2423 the unit, 216 the trig bar to hidden and 259 the automatic decimal to
  // on.
  menuCommand(263);
  menuCommand(255);
  menuCommand(23);
  menuCommand(2423);
  menuCommand(216);
  menuCommand(259);
  SetWindowPos(main(), 0, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  menuCommand(29);
  // The whole text is compared, so the order in which the keys are first written matters as much
  // as their values.
  EXPECT_EQ(
      settingsText(root),
      "[Sumora]\r\nLeft=40\r\nTop=60\r\nOnTop=0\r\nSyntax=263\r\nRedNegs=0\r\nDecimals=3\r\nUnits=2423\r\n"
      "History=1\r\nHistLines=8\r\nExit Style=2\r\nStatistics=1\r\nMemory=1\r\nAutoDec=1\r\nFinance=1\r\n"
      "Functions=1\r\nTrig=0\r\nNumpad=1\r\n");

  restart();
  EXPECT_EQ(frame().left, 40);
  EXPECT_EQ(frame().top, 60);
  EXPECT_EQ(shell::syntax, 263);
  EXPECT_TRUE(checked(263));
  EXPECT_EQ(shell::decimals, 3);
  EXPECT_TRUE(checked(255));
  EXPECT_EQ(shell::redNegatives, 0);
  EXPECT_FALSE(checked(23));
  EXPECT_EQ(shell::currentUnit, 2423);
  EXPECT_TRUE(checked(2423));
  EXPECT_FALSE(window->trigBar().visible());
  EXPECT_FALSE(checked(216));
  EXPECT_TRUE(window->entryLine().autoDecimal());
  EXPECT_TRUE(checked(259));
}

TEST_F(ShellTest, AsNeededIsSavedAsMinusOneAndReadBackFromEitherForm) {
  for (const char* stored : {"-1", "100"}) {
    SCOPED_TRACE(stored);
    setting("Decimals", stored);
    start();
    EXPECT_EQ(shell::decimals, -1);
    EXPECT_TRUE(checked(251));
    menuCommand(29);
    EXPECT_NE(settingsText(root).find("Decimals=-1\r\n"), std::string::npos);
    // The next round creates the window again in the same process, so the class name must be free
    // and the shell variables back at their initial values.
    window.reset();
    UnregisterClass("Sumora", INSTANCE);
    shell::resetState();
  }
}

TEST_F(ShellTest, HandWrittenValuesOutsideTheirRangesStayOnRealMenuItems) {
  setting("Decimals", "7");
  setting("Syntax", "300");
  setting("Units", "5");
  start();
  // Too many decimals are cut to 4, not reset. Since 3 checks item 255 and 4 checks 256, an uncut
  // 7 would land on 259, the automatic decimal item.
  EXPECT_EQ(shell::decimals, 4);
  EXPECT_TRUE(checked(256));
  EXPECT_FALSE(checked(259));
  EXPECT_EQ(shell::syntax, 261);
  EXPECT_TRUE(checked(261));
  EXPECT_EQ(shell::currentUnit, 241);
  EXPECT_TRUE(checked(241));
}

TEST_F(ShellTest, InternationalChangesRefreshOnlyForTheIntlSection) {
  start();
  type("1234.5");
  WriteProfileString("Intl", "sDecimal", ",");
  WriteProfileString("Intl", "sThousand", ".");
  auto decimalButton = [&] {
    char caption[4] = {};
    GetDlgItemText(window->numberPadBar().dialog(), 46, caption, sizeof caption);
    return std::string(caption);
  };
  // The new characters are already in the profile, but a message naming another section must leave
  // the display alone. The next one shows that the section name is matched without regard to case.
  SendMessage(main(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
  EXPECT_EQ(decimalButton(), ".");
  EXPECT_EQ(entry(), "1,234.5");
  SendMessage(main(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("iNtL"));
  EXPECT_EQ(decimalButton(), ",");
  EXPECT_EQ(entry(), "1.234,5");
  // Typing either character still enters the point; the display shows the new one.
  type(
      "\x1b"
      "2,5");
  EXPECT_EQ(entry(), "2,5");
  type(
      "\x1b"
      "3.25");
  EXPECT_EQ(entry(), "3,25");

  // A later number pad takes the character at its creation.
  menuCommand(217);
  // The first command removes the number pad and the second creates a new one.
  menuCommand(217);
  EXPECT_EQ(decimalButton(), ",");
}

TEST_F(ShellTest, ASaveThatCannotBeWrittenSaysSo) {
  start();
  // A folder where the file should be: no write can replace it.
  ASSERT_EQ(mkdir((root + "/drive_c/WINDOWS/sumora.ini").c_str(), 0700), 0);
  display->clearMessageBoxes();
  menuCommand(29);
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].text, "The settings could not be saved in sumora.ini.");
  EXPECT_EQ(display->messageBoxes()[0].owner, main());

  // With the folder gone the same command succeeds, and success shows no message.
  rmdir((root + "/drive_c/WINDOWS/sumora.ini").c_str());
  display->clearMessageBoxes();
  menuCommand(29);
  EXPECT_TRUE(display->messageBoxes().empty());
}
