// The un-installation from the main dialog: what it deletes, what it leaves, what it says.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/InstallerRun.h"

namespace installertest {
namespace {

using blackbox::Box;

const Box confirmation{"Are you sure you want to delete this program from your system?", "Sumora", 0x124};
const Box groupQuestion{"Do you wish to remove the 'Maevo's Applications' group from Program Manager?",
                        "Question", 0x24};
const Box removed{
    "This program has been removed from your system.  You may also wish to remove the directory in which it "
    "was "
    "installed: 'C:\\SUMORA'.",
    "Sumora", OK_INFORMATION};

// The path is the caption of the box, not part of its text.
Box couldNotDelete(const std::string& path) {
  return Box{"Could not delete file", path, OK_EXCLAMATION};
}

class UninstallTest : public InstallerRun {
 protected:
  // An installation as the installer leaves it, with a tape file of the user's beside it.
  void writeInstallation(const std::string& list) {
    // Comes first because the installer runs from A: and needs its program file there; the
    // remaining files imitate what an earlier installation left.
    writeDiskette({});
    writeFile(
        "drive_c/WINDOWS/win.ini",
        "[windows]\nload=a.exe,C:\\SUMORA\\sumora.exe\n\n[Sumora]\nPath=C:\\SUMORA\n\n[Other]\nkept=1\n");
    writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\nSyntax=262\n");
    writeFile("drive_c/SUMORA/PACKING.LST", list);
    writeFile("drive_c/SUMORA/sumora.exe", "program");
    writeFile("drive_c/SUMORA/sumora.hlp", "help");
    writeFile("drive_c/SUMORA/TAPE.SR", "the user's tape");
  }
  std::vector<std::string> leftInstalled() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/drive_c/SUMORA"))
      names.push_back(entry.path().filename());
    // A directory iterator gives no fixed order, so the names are sorted before tests compare
    // them.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(UninstallTest, RemovesTheListedFilesTheSettingsTheLoadEntryAndTheSection) {
  // The list names sumora._xe while the folder holds sumora.exe, and that file must go all the
  // same. Lines starting with 0 are deleted like those with 1, and the list itself goes because it
  // is one of its own entries.
  writeInstallation("1 sumora._xe\n0 sumora.hlp\n1 missing.dat\n1 PACKING.LST\n");
  // The answers stand ahead of the click that brings up the boxes and are used in box order: Yes
  // to the confirmation, OK to the missing file, Yes to removing the group.
  auto screens = runExpecting("answer Yes\nanswer OK\nanswer Yes\nclick #103\ndump\n", 1);
  EXPECT_EQ(
      boxesOf(screens),
      (std::vector<Box>{confirmation,
                        couldNotDelete("C:\\SUMORA\\missing.dat"),
                        groupQuestion,
                        {"Could not remove icons from Program Manager.  You may wish to do this manually.",
                         "Information", OK_INFORMATION},
                        removed}));
  // The tape is not on the list, so it stays, and the folder with it.
  EXPECT_EQ(leftInstalled(), std::vector<std::string>{"TAPE.SR"});
  EXPECT_FALSE(exists("drive_c/WINDOWS/sumora.ini"));
  // Compares the whole file: only the calculator's entry leaves the load line, and the [Sumora]
  // section disappears while its neighbours keep their text.
  EXPECT_EQ(readFile("drive_c/WINDOWS/win.ini"), "[windows]\nload=a.exe\n\n[Other]\nkept=1\n");
  const blackbox::Json* main = screens[0].dialog("Maevo's Sumora Installation");
  ASSERT_NE(main, nullptr);
  // The same dialog is still open, so the buttons must follow the removed record without a
  // restart.
  EXPECT_FALSE((*blackbox::Screen::control(*main, 105))["enabled"].boolean);
  EXPECT_FALSE((*blackbox::Screen::control(*main, 103))["enabled"].boolean);
}

TEST_F(UninstallTest, KeepingTheGroupStillEndsWithTheRemovedMessage) {
  writeInstallation("1 sumora.exe\n");
  // With the settings file already gone, its deletion fails. That must be reported like a failed
  // listed file and must not stop the remaining steps.
  std::filesystem::remove(root + "/drive_c/WINDOWS/sumora.ini");
  auto screens = runExpecting("answer Yes\nanswer OK\nanswer No\nclick #103\ndump\n", 1);
  EXPECT_EQ(boxesOf(screens), (std::vector<Box>{confirmation,
                                                couldNotDelete("C:\\WINDOWS\\sumora.ini"),
                                                groupQuestion,
                                                {"Note that the application icons will no longer function.",
                                                 "Sumora", OK_INFORMATION},
                                                removed}));
}

TEST_F(UninstallTest, WithoutThePathEntryNothingIsRemoved) {
  writeInstallation("1 sumora.exe\n");
  // Replaces the record that writeInstallation has just written, while the installed files stay in
  // place to show whether anything was deleted.
  writeFile("drive_c/WINDOWS/win.ini", "[Sumora]\nPath=\n");
  // Un-Install is disabled while not installed; the command reaches it as the button would.
  auto screens = runExpecting("answer Yes\ncommand 103\ndump\n", 1);
  // The confirmation still comes first, so the missing path is noticed only after the Yes.
  EXPECT_EQ(boxesOf(screens),
            (std::vector<Box>{
                confirmation,
                {"Cannot uninstall!  Only the person who installed this program can use the automatic "
                 "uninstall feature.",
                 "Sumora", OK_EXCLAMATION}}));
  EXPECT_TRUE(exists("drive_c/SUMORA/sumora.exe"));
  EXPECT_TRUE(exists("drive_c/WINDOWS/sumora.ini"));
}

TEST_F(UninstallTest, AnsweringNoChangesNothing) {
  writeInstallation("1 sumora.exe\n");
  // The script has no answer line, yet the box closes and the dump follows; the outcome must be
  // that of a No.
  auto screens = runExpecting("click #103\ndump\n", 1);
  EXPECT_EQ(boxesOf(screens), std::vector<Box>{confirmation});
  EXPECT_TRUE(exists("drive_c/SUMORA/sumora.exe"));
}

TEST_F(UninstallTest, AListThatCannotBeOpenedRemovesNothing) {
  writeInstallation("");
  // The list has to be absent, not merely empty, for opening it to fail.
  std::filesystem::remove(root + "/drive_c/SUMORA/PACKING.LST");
  auto screens = runExpecting("answer Yes\nclick #103\ndump\n", 1);
  EXPECT_EQ(
      boxesOf(screens),
      (std::vector<Box>{confirmation,
                        {"Could not open file!", "C:\\SUMORA\\PACKING.LST", OK_EXCLAMATION},
                        {"Could not open list of files to delete!  Make sure win.ini contains correct path "
                         "for program.",
                         "C:\\SUMORA\\PACKING.LST", OK_EXCLAMATION}}));
  // The run stops before the settings and the record are touched, so the Path entry still marks
  // the program as installed.
  EXPECT_TRUE(exists("drive_c/WINDOWS/sumora.ini"));
  EXPECT_NE(readFile("drive_c/WINDOWS/win.ini").find("Path=C:\\SUMORA"), std::string::npos);
}

TEST_F(UninstallTest, ListEntriesOutsideTheFolderAreNotDeleted) {
  // Three ways to reach C:\\victim.txt from C:\\SUMORA: through the parent folder, with a drive
  // and from the root. The ordinary entry comes last to show that the list is read on after the
  // refusals.
  writeInstallation("1 ..\\victim.txt\n1 C:\\victim.txt\n1 /victim.txt\n1 sumora.exe\n");
  writeFile("drive_c/victim.txt", "keep me");
  auto screens =
      runExpecting("answer Yes\nanswer OK\nanswer OK\nanswer OK\nanswer No\nclick #103\ndump\n", 1);
  auto refused = [](const std::string& name) {
    return Box{"The list names a file outside its folder: '" + name + "'.  It is skipped.",
               "C:\\SUMORA\\PACKING.LST", OK_EXCLAMATION};
  };
  std::vector<Box> boxes = boxesOf(screens);
  // Guards the begin() + 4 below, which would run past the end of a shorter list.
  ASSERT_GE(boxes.size(), 4u);
  EXPECT_EQ(std::vector<Box>(boxes.begin(), boxes.begin() + 4),
            (std::vector<Box>{confirmation, refused("..\\victim.txt"), refused("C:\\victim.txt"),
                              refused("/victim.txt")}));
  // Only the first four boxes and the last are fixed here; the steps between them are compared in
  // full by the tests above.
  EXPECT_EQ(boxes.back(), removed);
  EXPECT_EQ(readFile("drive_c/victim.txt"), "keep me");
  EXPECT_FALSE(exists("drive_c/SUMORA/sumora.exe"));
}

}  // namespace
}  // namespace installertest
