// The main dialog: which buttons the installation record enables, and how the program ends.
#include <gtest/gtest.h>

#include "installer/tests/InstallerRun.h"

namespace installertest {
namespace {

class MainDialogTest : public InstallerRun {};

struct RecordCase {
  const char* winIni;
  bool installed;
};

TEST_F(MainDialogTest, ThePathEntryEnablesDemoAndUninstall) {
  // An empty Path value counts as not installed, just like a missing section, and the lower-case
  // names in the last row must still match.
  const RecordCase cases[] = {
      {"", false},
      {"[Sumora]\nPath=\n", false},
      {"[sumora]\npath=C:\\SUMORA\n", true},
  };
  writeDiskette({});
  for (const RecordCase& c : cases) {
    // Rewritten before each run, because every round starts a new process that reads the record
    // afresh.
    writeFile("drive_c/WINDOWS/win.ini", c.winIni);
    auto screens = runExpecting("dump\n", 1);
    const blackbox::Json* main = screens[0].dialog("Maevo's Sumora Installation");
    ASSERT_NE(main, nullptr) << c.winIni;
    EXPECT_EQ((*blackbox::Screen::control(*main, 105))["enabled"].boolean, c.installed) << c.winIni;
    EXPECT_EQ((*blackbox::Screen::control(*main, 103))["enabled"].boolean, c.installed) << c.winIni;
    // Controls 102 and 2 stay enabled in all three cases, whatever the record says.
    EXPECT_TRUE((*blackbox::Screen::control(*main, 102))["enabled"].boolean);
    EXPECT_TRUE((*blackbox::Screen::control(*main, 2))["enabled"].boolean);
  }
}

TEST_F(MainDialogTest, EscAndExitEndTheProgram) {
  writeDiskette({});
  // The dump line comes after the key or click that ends the program. An empty screen list
  // therefore shows that the program was gone before it could dump.
  for (const char* script : {"key Esc\ndump\n", "click #2\ndump\n"}) {
    auto screens = run(script);
    EXPECT_EQ(exitCode, 0) << script;
    EXPECT_TRUE(screens.empty()) << script;
  }
}

TEST_F(MainDialogTest, HelpShowsTheHelpDialogOverTheInstallationDialog) {
  writeDiskette({});
  // Click 102 opens the installation dialog and 106 the help over it. The two Esc keys close them
  // from the top down, so the second dump must find neither.
  auto screens = runExpecting("click #102\nclick #106\ndump\nkey Esc\nkey Esc\ndump\n", 2);
  EXPECT_NE(screens[0].dialog("Maevo's Sumora Installation Help"), nullptr);
  EXPECT_EQ(screens[1].dialog("Maevo's Sumora Installation Help"), nullptr);
  EXPECT_EQ(screens[1].dialog("Install Maevo's Sumora"), nullptr);
}

}  // namespace
}  // namespace installertest
