// What the calculator keeps between runs: tape files saved, refused and loaded again, the
// protection of an unsaved tape, and the settings that Save Settings writes and the next start reads.
#include <string>
#include <vector>

#include "testing/SumoraRun.h"
#include "windows.h"

namespace blackbox {
namespace {

// The same question is expected from File/Clear and from File/Exit, so both checks share this one
// value.
const Box askToSave{"Do you want to save the current tape before proceeding?", "Confirmation",
                    MB_YESNOCANCEL | MB_ICONQUESTION};

class ProgramFilesTest : public SumoraRun {
 protected:
  // The section header goes in front of the given lines, and each line must bring its own \r\n.
  // Settings that are not listed fall back to their defaults, so a test names just the ones it
  // depends on.
  void settings(const std::string& lines) { writeFile("drive_c/WINDOWS/sumora.ini", "[Sumora]\r\n" + lines); }
};

TEST_F(ProgramFilesTest, SavedTapeComesBackInTheNextRun) {
  // 200*15% yields 30, and the closing + adds that to the 200, giving 230. 1:30 typed in the
  // minutes unit is kept as 90 seconds.
  runExpecting(
      "menu Configure/Syntax/Sumora\ntype 12.5+200*15%+\nmenu Configure/Units/Time/Minutes\ntype 1:30+\n"
      "menu File/Save\ntype C:\\tape1\nkey Enter\nmenu File/Exit\ndump\n",
      0);
  // The typed name comes out in capitals with .SR added. The header's 7 must match the entries
  // that follow, and the blank line (value 0, key 10) counts as one of them.
  EXPECT_EQ(readFile("drive_c/TAPE1.SR"),
            tapeHeader(2.1f, 7) + tapeEntry(241, 241, 12.5, '+', ' ', '+') +
                tapeEntry(241, 241, 200, 'x', ' ', 'x') + tapeEntry(241, 241, 15, '%', ' ', '%') +
                tapeEntry(241, 241, 30, 'T', ' ', 'T') + tapeEntry(241, 241, 0, 10, ' ', ' ') +
                tapeEntry(241, 241, 230, '+', '+', '%') + tapeEntry(242, 2422, 90, '+', ' ', '+'));
  // The last tape's path is stored by the run itself; the script never chose Save Settings.
  EXPECT_NE(readFile("drive_c/WINDOWS/sumora.ini").find("Last Tape=C:\\TAPE1.SR"), std::string::npos);

  // The next run starts empty; Open proposes the last tape and brings it back unchanged.
  std::vector<Screen> screens = runExpecting("dump\nmenu File/Open...\ndump\nkey Enter\ndump\n", 3);
  EXPECT_TRUE(screens[0].tape.empty());
  const Json* dialog = screens[1].dialog("Open File");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ((*Screen::control(*dialog, 101))["text"].text, "C:\\TAPE1.SR");
  // The 90 is shown as 01:30 again because its entry was saved with its own unit, while the other
  // lines stay decimal.
  EXPECT_EQ(screens[2].tape,
            (std::vector<std::string>{"12.5 +", "200 x", "15 %", "30 T", "", "230 +%", "01:30 +"}));
  EXPECT_EQ(screens[2].boxes, std::vector<Box>{});
}

TEST_F(ProgramFilesTest, RefusedFilesLeaveTheTapeAsItWas) {
  // The length 7 takes in the terminating null, so the bad signature exactly replaces the header's
  // first seven bytes and the rest of the header stays valid.
  writeFile("drive_c/SIGN.SR", std::string("Sumorb", 7) + tapeHeader(2.1f, 0).substr(7));
  writeFile("drive_c/MANY.SR", tapeHeader(2.1f, 151));
  writeFile("drive_c/MINUS.SR", tapeHeader(2.1f, -1));
  // Exit Style 1 discards an unsaved tape without asking. Under the default style the pending "4
  // +" could raise the save question too, and each row expects exactly one box.
  settings("Exit Style=1\r\n");
  struct Refused {
    const char* name;
    Box box;
  };
  // The missing file's box carries the path as its caption, unlike the three files that open but
  // are refused for their contents.
  const Refused table[] = {
      {"C:\\SIGN.SR", {"Invalid Sumora File!", "Error", MB_ICONEXCLAMATION}},
      {"C:\\MANY.SR", {"Error reading number of entries!", "Error", MB_ICONEXCLAMATION}},
      {"C:\\MINUS.SR", {"Error reading number of entries!", "Error", MB_ICONEXCLAMATION}},
      {"C:\\NONE.SR", {"Could not open file!", "C:\\NONE.SR", MB_ICONEXCLAMATION}},
  };
  for (const Refused& row : table) {
    SCOPED_TRACE(row.name);
    std::vector<Screen> screens =
        runExpecting("type 4+\nmenu File/Open...\ntype " + std::string(row.name) + "\nkey Enter\ndump\n", 1);
    EXPECT_EQ(screens[0].boxes, std::vector<Box>{row.box});
    EXPECT_EQ(screens[0].tape, std::vector<std::string>{"4 +"});
  }
}

TEST_F(ProgramFilesTest, OlderFilesAndNamesWithoutExtension) {
  // Version 2.0 entries have no unit: 12 bytes each.
  std::string old = tapeHeader(2.0f, 2);
  // A current entry is 16 bytes, so dropping its first four leaves the 12 of the older layout.
  for (std::string entry : {tapeEntry(241, 241, 2.5, '+', ' ', '+'), tapeEntry(241, 241, -3, '=', ' ', '=')})
    old += entry.substr(4);
  writeFile("drive_c/OLD.SR", old);
  writeFile("drive_c/EMPTY.SR", tapeHeader(2.1f, 0));
  // Seconds is chosen before opening, so entries that wrongly took on the current unit would show
  // up as times. C:\old also has to find OLD.SR without its extension.
  std::vector<Screen> screens = runExpecting(
      "menu Configure/Units/Time/Seconds\nmenu File/Open...\ntype C:\\old\nkey Enter\ndump\n"
      "menu File/Open...\ntype C:\\EMPTY.SR\nkey Enter\ndump\n",
      2);
  EXPECT_EQ(screens[0].tape, (std::vector<std::string>{"2.5 +", "-3 ="}));  // decimal, not seconds
  EXPECT_EQ(screens[0].red, (std::vector<bool>{false, true}));
  EXPECT_TRUE(screens[1].tape.empty());
  EXPECT_EQ(screens[1].boxes, std::vector<Box>{});
}

TEST_F(ProgramFilesTest, AForeignLineOfTheKeyUseReplaysSafely) {
  // The line with the key 'u' is replayed along with the others when Use is clicked. It must add
  // nothing to the tape: only the second 3 + is new, and the program has to end normally.
  writeFile("drive_c/USE.SR", tapeHeader(2.1f, 2) + tapeEntry(241, 241, 7, 'u', ' ', 'u') +
                                  tapeEntry(241, 241, 3, '+', ' ', '+'));
  std::vector<Screen> screens = runExpecting(
      "menu File/Open...\ntype C:\\USE.SR\nkey Enter\nmenu Edit/Select All\nclick Use\ndump\n", 1);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(screens[0].entry, "3");
  EXPECT_EQ(screens[0].tape, (std::vector<std::string>{"7 u", "3 +", "3 +"}));
}

TEST_F(ProgramFilesTest, AnUnsavedTapeIsProtectedByTheExitStyle) {
  // Ask (the default): nothing is asked while the tape is unchanged; Cancel keeps everything.
  std::vector<Screen> screens = runExpecting(
      "menu File/New\ndump\ntype 5+\nanswer Cancel\nmenu File/Clear\ndump\nanswer Cancel\nmenu "
      "File/Exit\ndump\n"
      "answer No\nmenu File/New\ndump\n",
      4);
  EXPECT_TRUE(screens[0].boxes.empty());
  // Each dump lists just the boxes since the previous one, so the second Cancel again shows one
  // question and not two. Answers are scripted ahead of the command that raises the box.
  EXPECT_EQ(screens[1].boxes, std::vector<Box>{askToSave});
  EXPECT_EQ(screens[1].tape, std::vector<std::string>{"5 +"});
  EXPECT_EQ(screens[2].boxes, std::vector<Box>{askToSave});
  EXPECT_EQ(screens[2].tape, std::vector<std::string>{"5 +"});
  EXPECT_TRUE(screens[3].tape.empty());

  // Yes, and then Cancel in the name dialog: the program stays with its tape.
  screens = runExpecting("type 5+\nanswer Yes\nmenu File/Exit\nkey Esc\ndump\n", 1);
  // That this dump arrives at all shows that Esc in the name dialog also called off the exit.
  EXPECT_EQ(screens[0].tape, std::vector<std::string>{"5 +"});
  EXPECT_TRUE(screens[0].dialogs.empty());

  // Save: closing saves without asking, under a name asked for when the tape has none.
  settings("Exit Style=0\r\n");
  // The dump is taken while the name dialog is still open; the name and Enter that follow let the
  // save finish and the program end.
  screens = runExpecting("type 6+\nmenu File/Exit\ndump\ntype C:\\closed\nkey Enter\n", 1);
  EXPECT_EQ(screens[0].dialogs, std::vector<std::string>{"Save File As"});
  EXPECT_EQ(readFile("drive_c/CLOSED.SR"), tapeHeader(2.1f, 1) + tapeEntry(241, 241, 6, '+', ' ', '+'));

  // Ignore: closing discards the tape; the program is gone before the dump.
  settings("Exit Style=1\r\n");
  runExpecting("type 7+\nmenu File/Exit\ndump\n", 0);
}

TEST_F(ProgramFilesTest, AFullDiskFailsTheSaveAndEndsNothing) {
  writeFile("drive_c/BIG.SR", "old");
  // 70 lines need 1,133 bytes; the program may write no file beyond 1,000.
  fileSizeLimit = 1000;
  std::string lines;
  // Each "1+" makes one tape line: 13 bytes of header and 70 entries of 16 bytes give the 1,133.
  for (int i = 0; i < 70; ++i) lines += "1+";
  std::vector<Screen> screens = runExpecting("menu Configure/Syntax/Sumora\ntype " + lines +
                                                 "\nmenu File/Save As...\ntype C:\\BIG.SR\nkey Enter\ndump\n",
                                             1);
  const Box overwrite{"File already exists -- overwrite?", "C:\\BIG.SR", MB_OKCANCEL | MB_ICONQUESTION};
  const Box failed{"Could not write file!", "C:\\BIG.SR", MB_ICONEXCLAMATION};
  EXPECT_EQ(screens[0].boxes, (std::vector<Box>{overwrite, failed}));
  EXPECT_EQ(screens[0].tape.size(), 70u);
  // A failed save must leave the earlier file whole, so the old contents may not be lost before
  // the new ones are completely written.
  EXPECT_EQ(readFile("drive_c/BIG.SR"), "old");
}

TEST_F(ProgramFilesTest, ClosingWhenTheSaveFailsAsksWhetherToExitWithoutIt) {
  // Exit Style 0 saves on closing; a folder where the tape would go makes every save fail.
  settings("Exit Style=0\r\n");
  // Writing a file inside it makes BUSY.SR a folder. The name therefore counts as existing and
  // brings the overwrite question, but it cannot be opened as a file.
  writeFile("drive_c/BUSY.SR/inside", "");
  const Box overwrite{"File already exists -- overwrite?", "C:\\BUSY.SR", MB_OKCANCEL | MB_ICONQUESTION};
  const Box notOpened{"Could not open file!", "C:\\BUSY.SR", MB_ICONEXCLAMATION};
  // No is the default button, so a hasty Enter does not throw the tape away.
  const Box exitUnsaved{"Do you want to exit without saving the current tape?", "Confirmation",
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2};
  // The answers are used in the order of the boxes: OK to overwriting, OK to the failed open, and
  // then the No or Yes that the caller appends for the exit question.
  const std::string closeAndAnswer = "menu File/Exit\ntype C:\\BUSY.SR\nanswer OK\nanswer OK\nanswer ";
  // No keeps the program and its tape; Yes ends it without the tape.
  std::vector<Screen> screens = runExpecting(
      "type 6+\n" + closeAndAnswer + "No\nkey Enter\ndump\n" + closeAndAnswer + "Yes\nkey Enter\ndump\n", 1);
  EXPECT_EQ(screens[0].boxes, (std::vector<Box>{overwrite, notOpened, exitUnsaved}));
  EXPECT_EQ(screens[0].tape, std::vector<std::string>{"6 +"});
  EXPECT_TRUE(screens[0].dialogs.empty());
  EXPECT_TRUE(exists("drive_c/BUSY.SR/inside"));
}

TEST_F(ProgramFilesTest, AScriptWithARefusedLineFailsTheRun) {
  // One line for each kind of refusal: a menu item that does not exist, a control that does not
  // exist and an unknown command.
  for (const char* line : {"menu File/Nothing", "click #4242", "frobnicate"}) {
    run(std::string("type 1+\n") + line + "\ntype 2=\ndump\n");
    EXPECT_EQ(exitCode, 2) << line;
    EXPECT_NE(errors, "") << line;
  }
  // The same sum without a bad line must give 0, which ties the 2 above to the refused line.
  run("type 1+2=\ndump\n");
  EXPECT_EQ(exitCode, 0);
}

TEST_F(ProgramFilesTest, SaveAsAsksBeforeOverwritingOnce) {
  writeFile("drive_c/THERE.SR", "x");
  std::vector<Screen> screens = runExpecting(
      "type 8+\nmenu File/Save As...\ntype C:\\THERE.SR\nanswer Cancel\nkey Enter\ndump\n"
      "menu File/Save\ndump\ntype 9+\nmenu File/Save\ndump\n",
      3);
  const Box overwrite{"File already exists -- overwrite?", "C:\\THERE.SR", MB_OKCANCEL | MB_ICONQUESTION};
  EXPECT_EQ(screens[0].boxes, std::vector<Box>{overwrite});
  // File/Save typed no name, so the tape kept THERE.SR despite the Cancel. It has not yet been
  // written there, so the question comes again; after this save the third one goes through
  // silently.
  EXPECT_EQ(screens[1].boxes, std::vector<Box>{overwrite});
  EXPECT_TRUE(screens[2].boxes.empty());
  EXPECT_EQ(readFile("drive_c/THERE.SR"), tapeHeader(2.1f, 2) + tapeEntry(241, 241, 8, '+', ' ', '+') +
                                              tapeEntry(241, 241, 9, '+', ' ', '+'));
}

// The name edit gives capitals back, so a Linux path typed into it must still find its folders.
TEST_F(ProgramFilesTest, ALinuxPathTypedInTheFileDialogFindsItsFolders) {
  writeFile("tapes/keep.txt", "");
  const std::string typed = root + "/tapes/june.sr";
  runExpecting("type 8+\nmenu File/Save As...\ntype " + typed + "\nkey Enter\ndump\n", 1);
  // The existing lower-case folder is found whatever the capitals, but the new file takes its name
  // in capitals.
  EXPECT_EQ(readFile("tapes/JUNE.SR"), tapeHeader(2.1f, 1) + tapeEntry(241, 241, 8, '+', ' ', '+'));
  std::vector<Screen> screens = runExpecting("menu File/Open...\ntype " + typed + "\nkey Enter\ndump\n", 1);
  EXPECT_EQ(screens[0].tape, std::vector<std::string>{"8 +"});
  EXPECT_TRUE(screens[0].boxes.empty());
}

TEST_F(ProgramFilesTest, SaveSettingsWritesWhatTheNextStartShows) {
  runExpecting(
      "menu Configure/Decimals/Number/3\nmenu Configure/Decimals/Number/As Needed\nmenu "
      "Configure/Syntax/RPN\n"
      "menu Configure/Components/Memory\nmenu Configure/Components/Number Pad\nmenu Configure/Negatives Red\n"
      "menu Configure/Decimals/Auto Insert\nmenu Configure/Save Settings\n",
      0);
  const std::string written = readFile("drive_c/WINDOWS/sumora.ini");
  // Decimals is -1 because As Needed was chosen after 3. Left, HistLines and Exit Style were not
  // touched by the script and must be written all the same.
  for (const char* line :
       {"Decimals=-1\r\n", "Syntax=263\r\n", "Memory=0\r\n", "Numpad=0\r\n", "RedNegs=0\r\n", "AutoDec=1\r\n",
        "Left=15\r\n", "HistLines=8\r\n", "Exit Style=2\r\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;

  std::vector<Screen> screens = runExpecting("dump\n", 1);
  for (const char* item : {"As Needed", "RPN", "Auto Insert", "Tape...", "Statistics"})
    EXPECT_TRUE(screens[0].checked(item)) << item;
  for (const char* item : {"Memory", "Number Pad", "Negatives Red", "Calculator", "3"})
    EXPECT_FALSE(screens[0].checked(item)) << item;
  // "MS" and "7", which stand for Memory and Number Pad, are missing because both were hidden
  // before saving.
  EXPECT_EQ(screens[0].bars, (std::vector<std::string>{"Ave", "1/X", "Deg", "Loan"}));

  // Decimals=100 stands for As Needed too.
  settings("Decimals=100\r\n");
  // The new settings file no longer names RPN, so 2/3= can be typed in the default syntax.
  screens = runExpecting("type 2/3=\ndump\n", 1);
  EXPECT_TRUE(screens[0].checked("As Needed"));
  EXPECT_EQ(screens[0].entry, "0.66666666666667");
}

}  // namespace
}  // namespace blackbox
