// The user's settings file around the demonstration: put aside while it runs, back byte for byte
// (or still absent) however it ends, and put back by the next start of either program when the
// installer died in the middle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "installer/tests/DemonstrationRun.h"

namespace installertest {
namespace {

using blackbox::Box;

// A task number that no process has: the machine's largest process id is far below it.
const std::string deadTask = "2147483000";

class DemonstrationSettingsTest : public DemonstrationRun {
 protected:
  // An installation whose calculator cannot be started: the demonstration ends at once.
  void writeInstallationWithoutProgram() {
    writeDiskette({});
    writeFile("drive_c/WINDOWS/win.ini", "[Sumora]\nPath=C:\\SUMORA\n");
    std::filesystem::create_directories(root + "/drive_c/SUMORA");
  }
  // The files a demonstration leaves when its installer is killed at a step.
  void writeAbandonedDemonstration(bool userHadSettings) {
    writeInstallationWithoutProgram();
    writeFile("drive_c/WINDOWS/srdemo.ini",
              "[Aside]\nTask=" + deadTask + "\nUserFile=" + (userHadSettings ? "1" : "0") + "\n");
    if (userHadSettings) writeFile("drive_c/WINDOWS/sruser.ini", userSettings);
    writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\nExit Style=1\nTrig=0\nLeft=0\nTop=0\n");
  }
};

const Box couldNotStart{"Could not start Sumora", "C:\\SUMORA\\sumora.exe", OK_EXCLAMATION};

TEST_F(DemonstrationSettingsTest, AFailedStartPutsTheUsersFileBackOrLeavesNone) {
  for (bool userHadSettings : {true, false}) {
    writeInstallationWithoutProgram();
    giveUserSettings(userHadSettings);
    auto screens = runExpecting("click #105\ndump\n", 1);
    EXPECT_EQ(boxesOf(screens), std::vector<Box>{couldNotStart});
    expectUserSettingsBack(userHadSettings);
  }
}

// A file already aside that no record explains is the user's: nothing is moved over it.
TEST_F(DemonstrationSettingsTest, AnEarlierFileAsideStopsTheDemonstration) {
  writeInstallationWithoutProgram();
  writeFile("drive_c/WINDOWS/sruser.ini", userSettings);
  writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\nSyntax=263\n");
  auto screens = runExpecting("click #105\ndump\n", 1);
  const Box refused{
      "Your settings file could not be put aside for the demonstration: a file 'sruser.ini' from an "
      "earlier demonstration may still be in the Windows directory.",
      "Sumora", OK_EXCLAMATION};
  EXPECT_EQ(boxesOf(screens), std::vector<Box>{refused});
  EXPECT_EQ(readFile("drive_c/WINDOWS/sruser.ini"), userSettings);
  EXPECT_EQ(readFile("drive_c/WINDOWS/sumora.ini"), "[Sumora]\nSyntax=263\n");
}

// On a full disk the record of the move cannot be written: the demonstration does not start, says
// why, and the user's file stays where it was.
TEST_F(DemonstrationSettingsTest, AFullDiskStopsTheDemonstrationAndMovesNothing) {
  writeInstallationWithoutProgram();
  writeFile("drive_c/WINDOWS/sumora.ini", userSettings);
  fileSizeLimit = 8;
  auto screens = runExpecting("click #105\ndump\n", 1);
  const Box refused{
      "Your settings file could not be put aside for the demonstration: the Windows directory cannot be "
      "written (the disk may be full).",
      "Sumora", OK_EXCLAMATION};
  EXPECT_EQ(boxesOf(screens), std::vector<Box>{refused});
  EXPECT_EQ(readFile("drive_c/WINDOWS/sumora.ini"), userSettings);
  EXPECT_FALSE(exists("drive_c/WINDOWS/sruser.ini"));
  EXPECT_FALSE(exists("drive_c/WINDOWS/srdemo.ini"));
}

TEST_F(DemonstrationSettingsTest, TheNextInstallerStartRestoresAfterAKilledDemonstration) {
  for (bool userHadSettings : {true, false}) {
    writeAbandonedDemonstration(userHadSettings);
    runExpecting("dump\n", 1);
    expectUserSettingsBack(userHadSettings);
  }
}

TEST_F(DemonstrationSettingsTest, TheNextCalculatorStartRestoresAfterAKilledDemonstration) {
  writeAbandonedDemonstration(true);
  runInstaller("dump\n", std::string(SUMORA_DISKETTE) + "/sumora._xe");
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(readFile("drive_c/WINDOWS/sumora.ini"), userSettings);
  EXPECT_FALSE(exists("drive_c/WINDOWS/sruser.ini"));
  EXPECT_FALSE(exists("drive_c/WINDOWS/srdemo.ini"));
}

// The record of a demonstration still running is left alone: its calculator starts on the
// demonstration's settings.
TEST_F(DemonstrationSettingsTest, ARunningDemonstrationIsNotUndone) {
  writeAbandonedDemonstration(true);
  writeFile("drive_c/WINDOWS/srdemo.ini", "[Aside]\nTask=" + std::to_string(getpid()) + "\nUserFile=1\n");
  runExpecting("dump\n", 1);
  EXPECT_EQ(readFile("drive_c/WINDOWS/sruser.ini"), userSettings);
  EXPECT_TRUE(exists("drive_c/WINDOWS/srdemo.ini"));
}

}  // namespace
}  // namespace installertest
