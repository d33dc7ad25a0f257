// showHelp finds the help file beside the program: the program file's name with ".hlp".
#include "framework/Help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/StartValues.h"
#include "platform/help/HelpViewer.h"
#include "platform/kernel/DosPath.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace {

TEST(ShowHelpTest, OpensTheProgramsOwnHelpFileByContext) {
  FreshRoot root;
  platform::HeadlessDisplay& display = platform::installFreshHeadlessDisplay();
  startFramework(1, 0);

  char program[260] = "";
  ASSERT_GT(GetModuleFileName(instanceHandle, program, sizeof program), 0);
  std::string dosName = program;
  // The next line swaps the last four characters, so the name must really end in .exe: PROGRAM.exe
  // becomes PROGRAM.hlp.
  ASSERT_EQ(dosName.substr(dosName.size() - 4), ".exe");
  dosName.replace(dosName.size() - 4, 4, ".hlp");
  const std::string help = platform::dosToLinuxPath(dosName);
  ASSERT_FALSE(help.empty());
  // A file left by an earlier run would spoil the check for a missing one; remove is content when
  // there is none.
  std::filesystem::remove(help);

  // Missing file: WinHelp's box, and FALSE.
  EXPECT_FALSE(showHelp(0, 91));
  ASSERT_EQ(display.messageBoxes().size(), 1u);
  EXPECT_NE(display.messageBoxes()[0].text.find(".hlp"), std::string::npos);

  // Asking for 96, the second topic, shows that the number picks the topic; 94 is in neither
  // heading and gives FALSE and a second box.
  std::ofstream(help) << "#topic 91 Start\nWelcome.\n#topic 96 Keys\nF1 opens help.\n";
  EXPECT_TRUE(showHelp(0, 96));
  ASSERT_NE(platform::help::shownTopic(), nullptr);
  EXPECT_EQ(platform::help::shownTopic()->title, "Keys");
  EXPECT_FALSE(showHelp(0, 94));
  EXPECT_EQ(display.messageBoxes().size(), 2u);
  // Closes the viewer, so no help window outlives the test.
  WinHelp(0, nullptr, HELP_QUIT, 0);
  EXPECT_EQ(platform::help::viewerWindow(), 0u);

  std::filesystem::remove(help);
}

}  // namespace
