/*
 * Drives FileObject's name dialog and its open, close and abandon calls on a fresh root directory
 * and a headless display. The dialog holds up the call that shows it, so replies are prepared
 * first: expectDialogs fills answers and starts a timer, and answerDialog notes in seen what the
 * dialog showed and then types the next reply. Message boxes are recorded by the display and can
 * have their answers queued. The tests then compare the name or stream returned, the boxes and the
 * files under drive_c.
 */
#include "framework/FileObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/StartValues.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace {

// The file-name dialog as the calculator's template lays it out: the edit returns capitals.
const DLGITEMTEMPLATE fileDialogItems[] = {
    {"Static", "File Name", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 5, 7, 34, 8},
    {"Edit", "", 101, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_UPPERCASE, 42, 5,
     110, 12},
    {"Button", "&OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 37, 24, 28, 12},
    {"Button", "&Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 91, 24, 28, 12},
};
const DLGTEMPLATE fileDialog = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME, 18, 18, 157, 40, "", fileDialogItems, 4};
const NAMEDDIALOG dialogs[] = {{"FILE_DLG", &fileDialog}};
const RESOURCETABLE resources = {dialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0};

struct Answer {
  const char* typed;  // null: keep the proposal
  bool ok;
};
std::vector<Answer> answers;
// What the dialog showed before the reply changed it: its title and the text in edit field 101.
struct Seen {
  std::string caption;
  std::string proposed;
};
std::vector<Seen> seen;
// The dialog that already got its answer. The timer may tick again before that dialog closes, and
// without this check the tick would use up the next answer.
HWND answered = 0;
platform::HeadlessDisplay* headless = nullptr;

// Timer callback that plays the user. A tick does nothing until the active window has a field 101
// and is not yet answered; then it takes the front answer, records title and proposal, types and
// presses the closing key.
void answerDialog(HWND, UINT, UINT id, DWORD) {
  HWND dialog = GetActiveWindow();
  if (!dialog || dialog == answered || !GetDlgItem(dialog, 101)) return;
  if (answers.empty()) {
    KillTimer(0, id);
    return;
  }
  answered = dialog;
  const Answer answer = answers.front();
  answers.erase(answers.begin());
  char text[256] = "";
  GetWindowText(dialog, text, sizeof text);
  Seen s{text, ""};
  GetDlgItemText(dialog, 101, text, sizeof text);
  s.proposed = text;
  seen.push_back(s);
  if (answer.typed) {
    // The proposal is cleared and the field focused first, so the typed characters stand alone
    // instead of joining the proposed name.
    SetDlgItemText(dialog, 101, "");
    SetFocus(GetDlgItem(dialog, 101));
    for (const char* c = answer.typed; *c; ++c) headless->feedChar(dialog, static_cast<BYTE>(*c));
  }
  headless->feedKeystroke(dialog, answer.ok ? VK_RETURN : VK_ESCAPE, answer.ok ? '\r' : 27);
}

class FileObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless = &platform::installFreshHeadlessDisplay();
    startFramework(1, 0);
    RegisterResources(&resources);
    answers.clear();
    seen.clear();
    // writeFile opens a stream, which makes no directories, so WINDOWS has to exist beforehand.
    std::filesystem::create_directories(root + "/drive_c/WINDOWS");
  }

  // Call this right before the askName or open that shows the dialog. Clearing answered matters
  // because a new dialog may get the handle number of an earlier one.
  void expectDialogs(std::vector<Answer> next) {
    answers = std::move(next);
    seen.clear();
    answered = 0;
    SetTimer(0, 0, 10, answerDialog);
  }
  std::string linuxPath(const std::string& underDriveC) const { return root + "/drive_c/" + underDriveC; }
  void writeFile(const std::string& underDriveC, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // this returns.
    std::ofstream(linuxPath(underDriveC), std::ios::binary) << text;
  }
  std::string readFile(const std::string& underDriveC) const {
    std::ifstream in(linuxPath(underDriveC), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::vector<platform::RecordedMessageBox>& boxes() const { return headless->messageBoxes(); }

  FreshRoot fresh_;
  std::string root = fresh_.path();
  FileObject file;
};

TEST_F(FileObjectTest, SetPathJoinsDirectoryAndFileWithOneBackslash) {
  struct Case {
    const char* directory;
    const char* expected;
  };
  const Case cases[] = {{"C:\\SUMORA", "C:\\SUMORA\\SUMORA.EXE"},
                        {"C:\\SUMORA\\", "C:\\SUMORA\\SUMORA.EXE"},
                        {"", "SUMORA.EXE"}};
  for (const Case& c : cases) {
    file.setPath(c.directory, "SUMORA.EXE");
    EXPECT_STREQ(file.name(), c.expected) << c.directory;
  }
}

TEST_F(FileObjectTest, AskNameWithoutATitleOnlyGivesTheCurrentName) {
  EXPECT_EQ(file.askName(nullptr, 0), nullptr);
  file.setName("C:\\A.SR");
  EXPECT_STREQ(file.askName(nullptr, 0), "C:\\A.SR");
  file.setName(nullptr);
  EXPECT_EQ(file.askName(nullptr, 0), nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(FileObjectTest, ATypedNameComesBackInCapitalsWithTheDefaultExtensionWhenItHasNoPoint) {
  file.setDefaults("C:\\WINDOWS\\TAPE.SR", ".SR");
  struct Case {
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"c:\\windows\\monday", "C:\\WINDOWS\\MONDAY.SR"},
      {"C:\\MY.DIR\\TAPE", "C:\\MY.DIR\\TAPE"},  // a point anywhere keeps the name as typed
      {"NOTES.TXT", "NOTES.TXT"},
  };
  for (const Case& c : cases) {
    expectDialogs({{c.typed, true}});
    EXPECT_STREQ(file.askName("Open File", 0), c.expected) << c.typed;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Open File");
    EXPECT_TRUE(file.nameIsNew());
  }
  // The dialog proposes the current name once there is one.
  expectDialogs({{nullptr, false}});
  // Escape yields null but leaves the name from the loop's last case in place.
  EXPECT_EQ(file.askName("Open File", 0), nullptr);
  EXPECT_EQ(seen.at(0).proposed, "NOTES.TXT");
  EXPECT_STREQ(file.name(), "NOTES.TXT");
}

TEST_F(FileObjectTest, OpeningForReadingWithATitleAlwaysShowsTheDialog) {
  writeFile("WINDOWS/TAPE.SR", "data");
  file.setDefaults("C:\\WINDOWS\\TAPE.SR", ".SR");
  expectDialogs({{nullptr, true}});
  FILE* stream = file.open("rb", "Open File", 0, 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(seen.at(0).proposed, "C:\\WINDOWS\\TAPE.SR");
  EXPECT_FALSE(file.nameIsNew());
  file.close();
  EXPECT_EQ(file.stream(), nullptr);

  // The object has a name by now, yet the title alone brings the dialog up again.
  expectDialogs({{nullptr, true}});
  ASSERT_NE(file.open("rb", "Open File", 0, 0), nullptr);
  EXPECT_EQ(seen.size(), 1u);
  file.close();
}

TEST_F(FileObjectTest, OpeningForReadingWithoutATitleUsesTheNameAndFailsSilentlyWithoutOne) {
  EXPECT_EQ(file.open("rb", nullptr, 0, 0), nullptr);
  EXPECT_TRUE(boxes().empty());
  writeFile("WINDOWS/LIST.LST", "x");
  file.setPath("C:\\WINDOWS", "LIST.LST");
  ASSERT_NE(file.open("r", nullptr, 0, 0), nullptr);
  file.close();
  EXPECT_TRUE(seen.empty());
}

TEST_F(FileObjectTest, AFileThatCannotBeOpenedIsReportedAndTheOldNameComesBack) {
  file.setName("C:\\WINDOWS\\OLD.SR");
  // The directory is absent, so the open fails after the dialog was accepted; the box names the
  // new file while name() goes back to the old one.
  expectDialogs({{"C:\\NOWHERE\\NEW.SR", true}});
  EXPECT_EQ(file.open("rb", "Open File", 0, 0), nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Could not open file!");
  EXPECT_EQ(boxes()[0].caption, "C:\\NOWHERE\\NEW.SR");
  EXPECT_EQ(boxes()[0].style, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_STREQ(file.name(), "C:\\WINDOWS\\OLD.SR");
  EXPECT_TRUE(file.openFailed());
}

TEST_F(FileObjectTest, WritingAsksOnceBeforeOverwritingAnExistingFile) {
  writeFile("WINDOWS/TAPE.SR", "old");
  file.setDefaults("C:\\WINDOWS\\TAPE.SR", ".SR");
  // No name yet: the dialog asks for one, proposing the default, then the overwrite question.
  expectDialogs({{nullptr, true}});
  headless->queueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(file.open("wb", "Save File As", 0, 0), nullptr);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "File already exists -- overwrite?");
  EXPECT_EQ(boxes()[0].caption, "C:\\WINDOWS\\TAPE.SR");
  EXPECT_EQ(boxes()[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_STREQ(file.name(), "") << "the chosen name is taken back";
  EXPECT_FALSE(file.openFailed()) << "cancelling is no failure";
  EXPECT_EQ(readFile("WINDOWS/TAPE.SR"), "old");

  // Setting the name again makes the overwrite question due once more. The box count goes from 1
  // to 2 with this open and stays at 2 for the next, which keeps the same name.
  file.setName("C:\\WINDOWS\\TAPE.SR");
  headless->queueMessageBoxAnswer(IDOK);
  FILE* stream = file.open("wb", "Save File As", 0, 0);
  ASSERT_NE(stream, nullptr);
  // Opening the target itself with wb would have emptied it at once, so reading "old" at this
  // point shows that the text is held elsewhere until close.
  std::fputs("new", stream);
  EXPECT_EQ(readFile("WINDOWS/TAPE.SR"), "old") << "the old file stays until the new one is complete";
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readFile("WINDOWS/TAPE.SR"), "new");

  ASSERT_NE(file.open("wb", "Save File As", 0, 0), nullptr);
  EXPECT_EQ(boxes().size(), 2u) << "no second question for the same name";
  // Nothing was written to this stream, so closing it would leave an empty file; abandon drops it
  // and the earlier text stays.
  file.abandon();
  EXPECT_EQ(readFile("WINDOWS/TAPE.SR"), "new");

  file.setName("C:\\WINDOWS\\TAPE.SR");
  ASSERT_NE(file.open("wb", nullptr, 0, 1), nullptr) << "the question can be left out";
  EXPECT_EQ(boxes().size(), 2u);
  file.close();
}

TEST_F(FileObjectTest, WritingWithoutANameOrWithAnUnknownModeFails) {
  EXPECT_EQ(file.open("wb", nullptr, 0, 0), nullptr);
  file.setName("C:\\WINDOWS\\X.SR");
  EXPECT_EQ(file.open("a", nullptr, 0, 0), nullptr);
  EXPECT_EQ(file.open(nullptr, nullptr, 0, 0), nullptr);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(linuxPath("WINDOWS/X.SR")));
}

TEST_F(FileObjectTest, AFolderInTheFilesPlaceIsNeitherOpenedNorReplaced) {
  std::filesystem::create_directories(linuxPath("WINDOWS/DIR.SR"));
  file.setName("C:\\WINDOWS\\DIR.SR");
  for (const char* mode : {"wb", "rb"}) {
    // The last argument 1 leaves out the overwrite question, so the two boxes counted below are
    // the failure reports, one for each mode.
    EXPECT_EQ(file.open(mode, nullptr, 0, 1), nullptr) << mode;
    EXPECT_TRUE(file.openFailed()) << mode;
    EXPECT_STREQ(file.name(), "C:\\WINDOWS\\DIR.SR");
  }
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].text, "Could not open file!");
  EXPECT_EQ(boxes()[1].caption, "C:\\WINDOWS\\DIR.SR");
  EXPECT_TRUE(std::filesystem::is_directory(linuxPath("WINDOWS/DIR.SR")));
}

TEST_F(FileObjectTest, AFileLeftOpenForWritingIsDroppedWithTheObject) {
  writeFile("WINDOWS/KEEP.SR", "old");
  {
    // The object lives only in this inner block: its destructor runs with the stream still open
    // and must discard "half" rather than put it over "old".
    FileObject unfinished;
    unfinished.setName("C:\\WINDOWS\\KEEP.SR");
    FILE* stream = unfinished.open("wb", nullptr, 0, 1);
    ASSERT_NE(stream, nullptr);
    std::fputs("half", stream);
  }
  EXPECT_EQ(readFile("WINDOWS/KEEP.SR"), "old");
}

}  // namespace
