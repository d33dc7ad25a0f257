// The installer run of the demonstration's tests: the user's settings file before a
// demonstration, and the check that it is back however the demonstration ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/tests/InstallerRun.h"

namespace installertest {

class DemonstrationRun : public InstallerRun {
 protected:
  static inline const std::string userSettings = "[Sumora]\r\nSyntax=262\r\nHistLines=12\r\n";

  // A settings file of the user's, or none.
  void giveUserSettings(bool has) {
    std::filesystem::remove(root + "/drive_c/WINDOWS/sumora.ini");
    if (has) writeFile("drive_c/WINDOWS/sumora.ini", userSettings);
  }
  // The user's file back byte for byte, or still absent, and nothing of the demonstration left.
  void expectUserSettingsBack(bool had) {
    if (had)
      EXPECT_EQ(readFile("drive_c/WINDOWS/sumora.ini"), userSettings);
    else
      EXPECT_FALSE(exists("drive_c/WINDOWS/sumora.ini"));
    EXPECT_FALSE(exists("drive_c/WINDOWS/sruser.ini"));
    EXPECT_FALSE(exists("drive_c/WINDOWS/srdemo.ini"));
  }
};

}  // namespace installertest
