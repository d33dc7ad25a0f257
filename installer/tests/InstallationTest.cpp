// The installation as a user runs it: INSTALL.EXE from A:, its dialog filled and OK pressed, the
// message boxes answered; then the files, win.ini and the settings file as they were left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "installer/tests/InstallerRun.h"

namespace installertest {
namespace {

using blackbox::Box;

// The three values are the box's text, caption and style. The caption is the destination asked
// about, so this constant fits only the tests that install into C:\SUMORA while that folder does
// not exist yet.
const Box createQuestion{"Destination directory does not exist -- Create it?", "C:\\SUMORA",
                         OK_CANCEL_QUESTION};
// The failure of a required entry shows three boxes in this order: the one naming the file or
// entry, this one, then notInstalled.
const Box copyFailed{"Could not copy program files!", "Sumora", OK_EXCLAMATION};
const Box notInstalled{"Error encountered during installation.  Program not fully installed.", "Sumora",
                       OK_EXCLAMATION};
// Shown once after the copy when an entry marked 0 failed. The installation then goes on, so the
// boxes of a finished installation follow it.
const Box nonFatal{"Non-fatal error encountered during installation. Some support files were not copied.",
                   "Sumora", OK_INFORMATION};

// Opens the installation dialog and presses OK. Boxes take the answers in turn: the first boxes
// (the create question, the program manager's message and any the test expects besides) OK, the
// demonstration question No.
std::string installScript(int boxesBeforeTheQuestion = 2) {
  // The answers stand before the clicks because the boxes open while click #1 is being played, and
  // each box takes the next answer waiting. A count that is one too low would give the No to an
  // earlier box and leave the demonstration question without its answer.
  std::string script;
  for (int i = 0; i < boxesBeforeTheQuestion; ++i) script += "answer OK\n";
  return script + "answer No\nclick #102\nclick #1\ndump\n";
}

// Takes the first list by value and appends to that copy, so the caller's list stays as it was.
// The tests compare the whole sequence of boxes, so the order of the two arguments matters.
std::vector<Box> join(std::vector<Box> first, const std::vector<Box>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class InstallationTest : public InstallerRun {};

TEST_F(InstallationTest, CopiesTheListedFilesAndRecordsTheInstallation) {
  // Each line of the list is a number and a name: 1 marks a file the installation cannot do
  // without, 0 one it can. The list names itself here, which is why it arrives in the destination
  // too. These lines end in CR LF, while other tests end them in LF alone; both must be read.
  writeDiskette({{"PACKING.LST", "1 sumora._xe\r\n0 sumora.hlp\r\n1 PACKING.LST\r\n"},
                 {"sumora._xe", "the program"},
                 {"sumora.hlp", "the help"}});
  auto screens = runExpecting(installScript(), 1);
  EXPECT_EQ(boxesOf(screens), join({createQuestion}, installedBoxes("C:\\SUMORA\\sumora.exe")));
  EXPECT_EQ(readFile("drive_c/SUMORA/sumora.exe"), "the program");
  EXPECT_EQ(readFile("drive_c/SUMORA/sumora.hlp"), "the help");
  EXPECT_EQ(readFile("drive_c/SUMORA/PACKING.LST"), "1 sumora._xe\r\n0 sumora.hlp\r\n1 PACKING.LST\r\n");
  // The name sumora._xe exists only on the diskette. The copy is stored as sumora.exe and must not
  // appear under both names.
  EXPECT_FALSE(exists("drive_c/SUMORA/sumora._xe"));
  EXPECT_NE(iniText("drive_c/WINDOWS/win.ini").find("[Sumora]\nPath=C:\\SUMORA\n"), std::string::npos);
  // No settings file existed and the script touched no syntax button, so 261 is what an untouched
  // dialog writes.
  EXPECT_EQ(iniText("drive_c/WINDOWS/sumora.ini"), "[Sumora]\nSyntax=261\nTrig=0\n");
  // Installed: Demo and Un-Install are enabled now.
  const blackbox::Json* main = screens[0].dialog("Maevo's Sumora Installation");
  // Stops the test if the dialog was not found, since the next lines dereference the pointer.
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE((*blackbox::Screen::control(*main, 105))["enabled"].boolean);
  EXPECT_TRUE((*blackbox::Screen::control(*main, 103))["enabled"].boolean);
}

// One row for each source a program listed as sumora._xe can come from. The file contents tell
// which one was used.
struct ProgramFileCase {
  bool diskHoldsXe;  // the diskette holds sumora._xe besides sumora.exe
  const char* installed;
};

TEST_F(InstallationTest, AProgramListedAsXeIsInstalledAsExe) {
  for (const ProgramFileCase& c : {ProgramFileCase{true, "from _xe"}, ProgramFileCase{false, "from exe"}}) {
    // Both folders are cleared for each row. Otherwise the sumora._xe of the first row would still
    // be on the diskette in the second, and an existing C:\SUMORA would drop the create question
    // that installScript counts on.
    std::filesystem::remove_all(root + "/floppy");
    std::filesystem::remove_all(root + "/drive_c/SUMORA");
    // The diskette holds sumora.exe in both rows. When sumora._xe lies beside it, the listed name
    // wins; without it, sumora.exe is taken instead.
    writeDiskette({{"PACKING.LST", "1 sumora._xe\n"}, {"sumora.exe", "from exe"}});
    if (c.diskHoldsXe) writeFile("floppy/sumora._xe", "from _xe");
    runExpecting(installScript(), 1);
    EXPECT_EQ(readFile("drive_c/SUMORA/sumora.exe"), c.installed);
    EXPECT_FALSE(exists("drive_c/SUMORA/sumora._xe"));
  }
}

TEST_F(InstallationTest, AFailingRequiredFileStopsTheCopyAndTheDialogStaysOpen) {
  // The second file is present on the diskette, so its absence afterwards can only come from the
  // copy stopping at the first one.
  writeDiskette({{"PACKING.LST", "1 missing.dat\n1 later.dat\n"}, {"later.dat", "later"}});
  // The first dump shows the installation dialog still open after the failure, the second the main
  // dialog after Cancel.
  auto screens = runExpecting("answer OK\nclick #102\nclick #1\ndump\nclick #2\ndump\n", 2);
  EXPECT_EQ(boxesOf(screens), (std::vector<Box>{createQuestion,
                                                {"Could not open file!", "A:\\missing.dat", OK_EXCLAMATION},
                                                copyFailed,
                                                notInstalled}));
  EXPECT_NE(screens[0].dialog("Install Maevo's Sumora"), nullptr);
  EXPECT_FALSE(exists("drive_c/SUMORA/later.dat"));
  // The section in win.ini is what marks Sumora as installed, so a failed copy must not write it.
  // That also keeps the Demo button disabled below.
  EXPECT_EQ(iniText("drive_c/WINDOWS/win.ini").find("[Sumora]"), std::string::npos);
  // Cancelled: still not installed.
  const blackbox::Json* main = screens[1].dialog("Maevo's Sumora Installation");
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE((*blackbox::Screen::control(*main, 105))["enabled"].boolean);
}

TEST_F(InstallationTest, AFailingOptionalFileIsReportedAndTheRestIsCopied) {
  writeDiskette({{"PACKING.LST", "0 missing.dat\n1 later.dat\n"}, {"later.dat", "later"}});
  // Four boxes take OK before the question: the create question, the file that could not be
  // opened, the non-fatal message and the program manager's message.
  auto screens = runExpecting(installScript(4), 1);
  EXPECT_EQ(boxesOf(screens),
            join({createQuestion, {"Could not open file!", "A:\\missing.dat", OK_EXCLAMATION}, nonFatal},
                 installedBoxes("C:\\SUMORA\\sumora.exe")));
  EXPECT_EQ(readFile("drive_c/SUMORA/later.dat"), "later");
}

TEST_F(InstallationTest, ADriveRootDestinationGetsNoDoubledBackslash) {
  writeDiskette({{"PACKING.LST", "1 sumora.exe\n"}, {"sumora.exe", "program"}});
  // A drive's root already exists, so there is no create question and a single OK is enough. The
  // destination is filled in between click #102, which opens the dialog, and click #1, which reads
  // it.
  auto screens =
      runExpecting("answer OK\nanswer No\nclick #102\n" + fill(1003, "C:\\") + "click #1\ndump\n", 1);
  EXPECT_EQ(boxesOf(screens), installedBoxes("C:\\sumora.exe"));
  EXPECT_EQ(readFile("drive_c/sumora.exe"), "program");
  // The recorded path keeps the backslash of the root, while the program's path above has just one
  // between the drive and the name.
  EXPECT_NE(iniText("drive_c/WINDOWS/win.ini").find("Path=C:\\\n"), std::string::npos);
}

struct SameFolderCase {
  const char* files;  // what the installed folder holds besides INSTALL.EXE and the list
  bool installed;
};

// Run from the folder it installs into, the installer copies nothing and only looks for each
// listed name exactly as listed.
TEST_F(InstallationTest, FromEqualToToCopiesNothingAndLooksForTheListedNames) {
  // The list names sumora._xe in both rows. A folder with only sumora.exe therefore fails,
  // although a copy from a diskette would accept that file; a folder with sumora._xe passes.
  for (const SameFolderCase& c : {SameFolderCase{"sumora.exe", false}, SameFolderCase{"sumora._xe", true}}) {
    std::filesystem::remove_all(root + "/drive_c/SUMORA");
    writeDiskette({});
    std::filesystem::create_directories(root + "/drive_c/SUMORA");
    // The installer has to be started from C:\SUMORA itself, because its own folder becomes the
    // source shown in control 1002. The destination is C:\SUMORA by default, so the two are equal.
    runner.root().copyIn(root + "/floppy/INSTALL.EXE", "drive_c/SUMORA/INSTALL.EXE");
    writeFile("drive_c/SUMORA/PACKING.LST", "1 sumora._xe\n");
    writeFile(std::string("drive_c/SUMORA/") + c.files, "program");
    auto screens = runInstaller("answer OK\nanswer No\nclick #102\ndump\nclick #1\ndump\n",
                                root + "/drive_c/SUMORA/INSTALL.EXE");
    ASSERT_EQ(screens.size(), 2u) << errors;
    const blackbox::Json* dialog = screens[0].dialog("Install Maevo's Sumora");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ((*blackbox::Screen::control(*dialog, 1002))["text"].text, "C:\\SUMORA");
    if (c.installed) {
      EXPECT_EQ(boxesOf(screens), installedBoxes("C:\\SUMORA\\sumora.exe"));
      // Nothing is copied, so nothing is renamed either: sumora._xe keeps its name, though the
      // boxes speak of sumora.exe.
      EXPECT_FALSE(exists("drive_c/SUMORA/sumora.exe"));
    } else {
      EXPECT_EQ(boxesOf(screens), (std::vector<Box>{{"Could not verify presence of program file.",
                                                     "C:\\SUMORA\\sumora._xe", OK_EXCLAMATION},
                                                    copyFailed,
                                                    notInstalled}));
    }
  }
}

TEST_F(InstallationTest, ACopyThatFailsHalfWayLeavesTheOldFileWhole) {
  // The disk fills up half way through the copy.
  writeDiskette({{"PACKING.LST", "1 data.dat\n"}, {"data.dat", std::string(3000, 'x')}});
  // The limit lies below the 3000 bytes of the new file and far above the old one's few, so the
  // copy starts and then fails on the way.
  fileSizeLimit = 2000;
  // Writing the old file also creates the destination folder, so no create question comes and the
  // script needs no answer for it.
  writeFile("drive_c/SUMORA/data.dat", "the old data");
  auto screens = runExpecting("click #102\nclick #1\ndump\nclick #2\n", 1);
  EXPECT_EQ(boxesOf(screens),
            (std::vector<Box>{
                {"Error writing file!", "C:\\SUMORA\\data.dat", OK_EXCLAMATION}, copyFailed, notInstalled}));
  EXPECT_EQ(readFile("drive_c/SUMORA/data.dat"), "the old data");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/drive_c/SUMORA"))
    left.push_back(entry.path().filename());
  // The folder must hold the old file alone; a partly written file under a temporary name would
  // show up here.
  EXPECT_EQ(left, std::vector<std::string>{"data.dat"});
}

// A disk that is really full: a small file system of the test's own as drive D: (mounting one
// needs root; elsewhere the test is skipped). The copy fails, the old file stays whole and no part
// of the new one is left.
TEST_F(InstallationTest, AFullDiskFailsTheCopyAndLeavesTheOldFileWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string disk = root + "/full";
  std::filesystem::create_directories(disk);
  if (mount("sumora-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
  // Unmounts when the test body is left, also by a failed ASSERT. MNT_DETACH takes the file system
  // out of the tree even if something still has it open.
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  writeDiskette({{"PACKING.LST", "1 data.dat\n"}, {"data.dat", std::string(100000, 'x')}});
  writeFile("drives", "A=" + root + "/floppy\nD=" + disk + "\n");
  // The old file has to be written before the filler takes the remaining space.
  writeFile("full/SUMORA/data.dat", "the old data");
  const int filler = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'f');
  // Writes blocks until one fails. A short write still counts as progress, and the next call then
  // returns -1, so no space is left when the loop ends.
  while (write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);

  auto screens = runExpecting("click #102\n" + fill(1003, "D:\\SUMORA") + "click #1\ndump\nclick #2\n", 1);
  EXPECT_EQ(boxesOf(screens),
            (std::vector<Box>{
                {"Error writing file!", "D:\\SUMORA\\data.dat", OK_EXCLAMATION}, copyFailed, notInstalled}));
  EXPECT_EQ(readFile("full/SUMORA/data.dat"), "the old data");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk + "/SUMORA"))
    left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"data.dat"});
}

TEST_F(InstallationTest, ListEntriesThatLeaveTheFolderAreRefusedAndBadLinesReportedOnce) {
  // Three entries point outside the folder and are refused one by one. Three other lines are
  // malformed and share one box: "not an entry", the empty line, and "1 two names" with its second
  // word. An evil.dat lies on the diskette, so a missing source cannot be what stops those
  // entries.
  writeDiskette({{"PACKING.LST",
                  "0 ..\\evil.dat\n0 C:\\WINDOWS\\evil.dat\n0 \\evil.dat\nnot an entry\n\n1 good.dat\n"
                  "1 two names\n"},
                 {"good.dat", "good"},
                 {"evil.dat", "evil"}});
  // Seven OKs: the create question, three refusals, the non-fatal message, the count of bad lines
  // and the program manager's message.
  auto screens = runExpecting(installScript(7), 1);
  auto refused = [](const std::string& name) {
    return Box{"The list names a file outside its folder: '" + name + "'.  It is skipped.", "A:\\PACKING.LST",
               OK_EXCLAMATION};
  };
  EXPECT_EQ(boxesOf(screens),
            join({createQuestion,
                  refused("..\\evil.dat"),
                  refused("C:\\WINDOWS\\evil.dat"),
                  refused("\\evil.dat"),
                  nonFatal,
                  {"3 lines of the list are not a number and a file name.  They are skipped.",
                   "A:\\PACKING.LST", OK_EXCLAMATION}},
                 installedBoxes("C:\\SUMORA\\sumora.exe")));
  EXPECT_EQ(readFile("drive_c/SUMORA/good.dat"), "good");
  // Seen from C:\SUMORA, both ..\evil.dat and \evil.dat would lead to this place; the entry with a
  // drive would lead to the next one.
  EXPECT_FALSE(exists("drive_c/evil.dat"));
  EXPECT_FALSE(exists("drive_c/WINDOWS/evil.dat"));
}

TEST_F(InstallationTest, ARefusedRequiredEntryFailsTheInstallation) {
  // The same refusal as for an optional entry, but the number 1 turns the skipped file into a
  // failed installation instead of a non-fatal one.
  writeDiskette({{"PACKING.LST", "1 ..\\..\\evil.dat\n"}});
  auto screens = runExpecting("answer OK\nclick #102\nclick #1\ndump\nclick #2\n", 1);
  EXPECT_EQ(
      boxesOf(screens),
      (std::vector<Box>{createQuestion,
                        {"The list names a file outside its folder: '..\\..\\evil.dat'.  It is skipped.",
                         "A:\\PACKING.LST", OK_EXCLAMATION},
                        copyFailed,
                        notInstalled}));
}

TEST_F(InstallationTest, TheStartupBoxPutsTheProgramOnTheLoadLineAndWarnsOfAnotherSumora) {
  writeDiskette({{"PACKING.LST", "1 sumora.exe\n"}, {"sumora.exe", "program"}});
  writeFile("drive_c/WINDOWS/win.ini", "[windows]\nload=C:\\OTHER\\sumora.exe\n");
  // Control 1007 is the startup box and has to be ticked before OK is pressed. The third OK is for
  // the warning about the load line.
  auto screens = runExpecting(
      "answer OK\nanswer OK\nanswer OK\nanswer No\nclick #102\nclick #1007\nclick #1\ndump\n", 1);
  EXPECT_EQ(boxesOf(screens), join({createQuestion,
                                    {"A program with the same name is already in your win.ini 'Load=' line.",
                                     "Warning", OK_INFORMATION}},
                                   installedBoxes("C:\\SUMORA\\sumora.exe")));
  // The warning stops nothing: the entry of the other program stays first and the new one is added
  // after a comma.
  EXPECT_NE(iniText("drive_c/WINDOWS/win.ini").find("load=C:\\OTHER\\sumora.exe,C:\\SUMORA\\sumora.exe\n"),
            std::string::npos);
}

// A previous installation's settings file waits in the Windows directory while the dialog is open
// (its syntax is the one shown) and goes back on Cancel.
TEST_F(InstallationTest, APreviousSettingsFileIsMovedAsideAndBackOnCancel) {
  writeDiskette({});
  writeFile("drive_c/WINDOWS/win.ini", "[Sumora]\nPath=C:\\OLD\n");
  writeFile("drive_c/OLD/sumora.ini", "[Sumora]\nSyntax=262\n");
  // The dump is taken while the dialog is open, and the files are looked at after the run, when
  // Cancel has already put them back.
  auto screens = runExpecting("click #102\ndump\nclick #2\n", 1);
  const blackbox::Json* dialog = screens[0].dialog("Install Maevo's Sumora");
  ASSERT_NE(dialog, nullptr);
  // The destination offered is the Path recorded in win.ini, not the default C:\SUMORA.
  EXPECT_EQ((*blackbox::Screen::control(*dialog, 1003))["text"].text, "C:\\OLD");
  EXPECT_EQ((*blackbox::Screen::control(*dialog, 262))["checked"].integer(), 1);
  EXPECT_EQ(readFile("drive_c/OLD/sumora.ini"), "[Sumora]\nSyntax=262\n");
  EXPECT_FALSE(exists("drive_c/WINDOWS/sumora.ini"));
}

// The user's own settings file in the Windows directory stops the move; Cancel must then leave
// both files where they are.
TEST_F(InstallationTest, ASettingsFileThatCouldNotMoveIsNotMovedOnCancel) {
  writeDiskette({});
  writeFile("drive_c/WINDOWS/win.ini", "[Sumora]\nPath=C:\\OLD\n");
  writeFile("drive_c/OLD/sumora.ini", "[Sumora]\nSyntax=262\n");
  writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\nSyntax=300\n");
  auto screens = runExpecting("click #102\ndump\nclick #2\n", 1);
  const blackbox::Json* dialog = screens[0].dialog("Install Maevo's Sumora");
  ASSERT_NE(dialog, nullptr);
  // A syntax outside 261 to 263 marks no button.
  for (int id : {261, 262, 263})
    EXPECT_EQ((*blackbox::Screen::control(*dialog, id))["checked"].integer(), 0) << id;
  EXPECT_EQ(readFile("drive_c/OLD/sumora.ini"), "[Sumora]\nSyntax=262\n");
  EXPECT_EQ(iniText("drive_c/WINDOWS/sumora.ini"), "[Sumora]\nSyntax=300\n");
}

TEST_F(InstallationTest, WithNoSyntaxMarkedOkWritesRpn) {
  writeDiskette({{"PACKING.LST", "1 sumora.exe\n"}, {"sumora.exe", "program"}});
  writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\nSyntax=300\n");
  runExpecting(installScript(), 1);
  // The value 300 is not kept: with no button marked, 263 is written. This differs from a first
  // installation, where 261 is marked from the start.
  EXPECT_EQ(iniText("drive_c/WINDOWS/sumora.ini"), "[Sumora]\nSyntax=263\nTrig=0\n");
}

}  // namespace
}  // namespace installertest
