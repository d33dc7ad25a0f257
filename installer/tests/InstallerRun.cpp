/*
 * Prepares a root folder for runs of the installer and reduces the results to values a test can
 * compare. SetUp maps A: to the floppy folder and selects INSTALL.EXE there, but the folder holds
 * nothing until writeDiskette or writeDistribution fills it, so one of them has to come before the
 * first run.
 */
#include "installer/tests/InstallerRun.h"

#include <stdlib.h>

#include <filesystem>

namespace installertest {

void InstallerRun::SetUp() {
  writeFile("drives", "A=" + root + "/floppy\n");
  program = root + "/floppy/INSTALL.EXE";
  // A test that lets the session's program manager run finds its menu in the root, never in the
  // real home's.
  setenv("XDG_DATA_HOME", (root + "/xdg-data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/xdg-config").c_str(), 1);
}

void InstallerRun::writeDiskette(const std::vector<std::pair<std::string, std::string>>& files) {
  std::filesystem::create_directories(root + "/floppy");
  runner.root().copyIn(std::string(SUMORA_DISKETTE) + "/INSTALL.EXE", "floppy/INSTALL.EXE");
  for (const auto& [name, bytes] : files) writeFile("floppy/" + name, bytes);
}

void InstallerRun::writeDistribution() {
  std::filesystem::create_directories(root + "/floppy");
  for (const char* name : {"INSTALL.EXE", "sumora._xe", "sumora.hlp", "PACKING.LST"})
    runner.root().copyIn(std::string(SUMORA_DISKETTE) + "/" + name, std::string("floppy/") + name);
}

std::vector<blackbox::Screen> InstallerRun::runInstaller(const std::string& script,
                                                         const std::string& other) {
  // The choice outlasts this call: a later plain run() starts the same program, and an empty other
  // switches back to INSTALL.EXE.
  program = other.empty() ? root + "/floppy/INSTALL.EXE" : other;
  return run(script);
}

std::vector<blackbox::Box> InstallerRun::boxesOf(const std::vector<blackbox::Screen>& screens) const {
  std::vector<blackbox::Box> boxes;
  for (const blackbox::Screen& screen : screens)
    boxes.insert(boxes.end(), screen.boxes.begin(), screen.boxes.end());
  return boxes;
}

std::string InstallerRun::iniText(const std::string& relative) const {
  std::string text = readFile(relative);
  // Drops every carriage return, so "a\r\nb\n" and "a\nb\n" compare equal.
  std::erase(text, '\r');
  return text;
}

std::string InstallerRun::fill(int id, const std::string& text) {
  // Home and Shift+End select what the field already holds, so Delete empties it before the
  // typing. A line break in text would split the type line in two.
  return "click #" + std::to_string(id) + "\nkey Home\nkey Shift+End\nkey Delete\ntype " + text + "\n";
}

std::vector<blackbox::Box> installedBoxes(const std::string& programPath) {
  return {
      {"Could not connect to Program Manager in order to install new group.  Run this program using the '" +
           programPath + "' file.",
       "Information", OK_INFORMATION},
      {"Program installed.  Would you like to see a demonstration?", "Sumora", 0x44},
  };
}

}  // namespace installertest
