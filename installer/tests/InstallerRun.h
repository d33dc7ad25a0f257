// Runs the installer (and the calculator it installed) as processes under the script display on a
// fresh root, through the calculator's whole-program fixture: a small distribution folder mapped as A:, the
// installer's own program file in it, and helpers for the script lines that fill its fields.
#pragma once

#include <string>
#include <vector>

#include "testing/SumoraRun.h"

namespace installertest {

class InstallerRun : public blackbox::SumoraRun {
 protected:
  void SetUp() override;

  // Lays out <root>/floppy (drive A:) with INSTALL.EXE and the given files (relative name, bytes).
  void writeDiskette(const std::vector<std::pair<std::string, std::string>>& files);
  // Lays out <root>/floppy with the build's real distribution, whose installed programs run.
  void writeDistribution();
  // Runs INSTALL.EXE from A:, or the other program at the given Linux path.
  std::vector<blackbox::Screen> runInstaller(const std::string& script, const std::string& other = "");
  // Every message box the run showed, in order.
  std::vector<blackbox::Box> boxesOf(const std::vector<blackbox::Screen>& screens) const;

  // A profile file's text with the line ends of either system as "\n".
  std::string iniText(const std::string& relative) const;

  // Script lines that replace the text of an edit field of the active dialog.
  static std::string fill(int id, const std::string& text);
};

// Message box styles as the dump records them.
constexpr int OK_EXCLAMATION = 0x30;
constexpr int OK_INFORMATION = 0x40;
constexpr int OK_CANCEL_QUESTION = 0x21;

// The boxes of the start of a successful installation into a new C:\SUMORA with no program
// manager, the demonstration declined: what every installation test expects around its own.
std::vector<blackbox::Box> installedBoxes(const std::string& programPath);

}  // namespace installertest
