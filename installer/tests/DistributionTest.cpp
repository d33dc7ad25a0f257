// The distribution folder the build lays out, used as a user would: INSTALL.EXE run from A:, the
// installed calculator started from C:\SUMORA with nothing of the build around it, and the
// installed INSTALL.EXE removing it all again.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/InstallerRun.h"

namespace installertest {
namespace {

class DistributionTest : public InstallerRun {};

TEST_F(DistributionTest, InstallsRunsAndUninstallsFromTheDiskette) {
  writeFile("drives", std::string("A=") + SUMORA_DISKETTE + "\n");
  auto screens = runInstaller("answer OK\nanswer OK\nanswer No\nclick #102\ndump\nclick #1\n",
                              std::string(SUMORA_DISKETTE) + "/INSTALL.EXE");
  ASSERT_EQ(screens.size(), 1u) << errors;
  const blackbox::Json* dialog = screens[0].dialog("Install Maevo's Sumora");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ((*blackbox::Screen::control(*dialog, 1002))["text"].text, "A:\\");
  for (const char* name : {"sumora.exe", "sumora.hlp", "INSTALL.EXE", "PACKING.LST"})
    EXPECT_TRUE(exists(std::string("drive_c/SUMORA/") + name)) << name;

  // The installed calculator, run from where it was installed, with its help file beside it.
  const std::string installed = root + "/drive_c/SUMORA";
  writeFile("drive_c/SUMORA/TAPE.SR", "the user's tape");
  screens = runInstaller("type 12+30=\ndump\ncommand 91\ndump\n", installed + "/sumora.exe");
  ASSERT_EQ(screens.size(), 2u) << errors;
  EXPECT_TRUE(screens[0].found);
  EXPECT_NE(screens[0].entry.find("42"), std::string::npos) << screens[0].entry;
  EXPECT_GT(screens[1].dialogs.size(), screens[0].dialogs.size()) << "no help window";
  EXPECT_TRUE(screens[1].boxes.empty()) << screens[1].boxes[0].text;

  // Removed with the installed copy of the installer.
  screens = runInstaller("answer Yes\nanswer No\nclick #103\n", installed + "/INSTALL.EXE");
  EXPECT_EQ(exitCode, 0) << errors;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(installed))
    left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"TAPE.SR"});
  EXPECT_EQ(readFile("drive_c/WINDOWS/win.ini").find("[Sumora]"), std::string::npos);
}

// Started from a Linux folder that no drive maps, the installer installs from its Z: name.
TEST_F(DistributionTest, InstallsFromAFolderThatNoDriveMaps) {
  auto screens = runInstaller("answer OK\nanswer OK\nanswer No\nclick #102\ndump\nclick #1\n",
                              std::string(SUMORA_DISKETTE) + "/INSTALL.EXE");
  ASSERT_EQ(screens.size(), 1u) << errors;
  const blackbox::Json* dialog = screens[0].dialog("Install Maevo's Sumora");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ((*blackbox::Screen::control(*dialog, 1002))["text"].text.substr(0, 3), "Z:\\");
  for (const char* name : {"sumora.exe", "sumora.hlp", "INSTALL.EXE", "PACKING.LST"})
    EXPECT_TRUE(exists(std::string("drive_c/SUMORA/") + name)) << name;
}

}  // namespace
}  // namespace installertest
