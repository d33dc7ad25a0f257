/*
 * Tests saving and loading the tape: the exact bytes of the file, the refusal of damaged ones, the
 * overwrite question, failing disks and folders, and what becomes of an unsaved tape. Expected
 * files are built byte by byte with file21 and entry21, and results are read from the disk, the
 * settings file and the recorded message boxes. Answers and file dialogs must be queued before the
 * command that uses them up. The failure tests check that the lines, the modified mark and the old
 * file survive.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "calculator/tape/tests/TapeFixture.h"

namespace tapetest {
namespace {

using Bytes = std::vector<unsigned char>;

// The signature with its closing zero takes seven bytes and the version four. The two-byte entry
// count comes after these, which makes a header of 13 bytes.
const Bytes header21 = {'S', 'u', 'm', 'o', 'r', 'a', 0, 0x66, 0x66, 0x06, 0x40};

class TapeFileTest : public TapeFixture {
 protected:
  Bytes readFile(const std::string& path) const {
    // A file that cannot be opened reads as no bytes, so a missing file fails a comparison and
    // does not stop the test.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void writeFile(const std::string& path, const Bytes& bytes) const {
    // An output stream does not create missing folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string lastTape() const {
    char value[200] = "";
    // "(none)" means the key was never written, which is how tests see that a failed save did not
    // record its name.
    GetPrivateProfileString("Sumora", "Last Tape", "(none)", value, sizeof value, "sumora.ini");
    return value;
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : display->messageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Entries of the Windows directory whose names hold fragment (a temporary file would).
  size_t entriesNamedLike(const std::string& fragment) const {
    // The file itself counts too, so a result of 1 means that nothing else with that name in it is
    // there.
    size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(linuxPath("WINDOWS")))
      found += entry.path().filename().string().find(fragment) != std::string::npos;
    return found;
  }
  // Runs body with writes limited to a few bytes, as on a full disk (which binds root too).
  static void onAFullDisk(rlim_t bytes, const std::function<void()>& body) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = bytes;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the program can report, so it must be set before the limit is.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    body();
    // The limit goes up before the old handler returns, so that no write in between can raise a
    // deadly signal. It holds for any file the process writes, so assertions are best left outside
    // the body.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
  }
  // Opens the named file through the Open command's dialog.
  void openThroughDialog(const char* name) {
    // The flag says whether the dialog is accepted or cancelled; a null name keeps the proposed
    // one.
    expectFileDialogs(*display, {{name, true}});
    // Calling load directly skips the question about an unsaved tape, which fileCommand asks for
    // Open.
    tape->load();
  }
};

// Low byte first: 151 becomes 97 00 in hexadecimal, and -1 becomes FF FF.
void append16(Bytes& bytes, int value) {
  bytes.push_back(static_cast<unsigned char>(value & 0xFF));
  bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}
// The eight bytes are copied as they lie in memory, in the machine's own byte order.
void appendDouble(Bytes& bytes, double value) {
  unsigned char raw[8];
  std::memcpy(raw, &value, 8);
  bytes.insert(bytes.end(), raw, raw + 8);
}
// Fixed at 16 bytes: two each for class and unit, eight for the value, two for the key, and one
// each for prefix and symbol. The prefix comes before the symbol, the reverse of the order in the
// TapeLine constructor.
Bytes entry21(int unitClassId, int unit, double value, int key, char prefix, char symbol) {
  Bytes bytes;
  append16(bytes, unitClassId);
  append16(bytes, unit);
  appendDouble(bytes, value);
  append16(bytes, key);
  bytes.push_back(static_cast<unsigned char>(prefix));
  bytes.push_back(static_cast<unsigned char>(symbol));
  return bytes;
}
// The count is written as given, whatever the number of entries, so that a test can build a file
// whose count is untrue.
Bytes file21(int count, const std::vector<Bytes>& entries) {
  Bytes bytes = header21;
  append16(bytes, count);
  for (const Bytes& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
  return bytes;
}

TEST_F(TapeFileTest, AnEmptyTapeSavesTheThirteenByteHeaderAndLoadsBackEmpty) {
  tape->file().setName("C:\\WINDOWS\\EMPTY.SR");
  EXPECT_EQ(tape->save(), 1);
  // The file ends right after a count of zero.
  Bytes expected = header21;
  append16(expected, 0);
  EXPECT_EQ(readFile(linuxPath("WINDOWS/EMPTY.SR")), expected);
  EXPECT_EQ(lastTape(), "C:\\WINDOWS\\EMPTY.SR");
  EXPECT_TRUE(display->messageBoxes().empty());

  // A line on the tape before opening makes sure that the empty result comes from the file.
  add(1, '+');
  openThroughDialog(nullptr);  // the dialog proposes the current name
  ASSERT_EQ(fileDialogsSeen.size(), 1u);
  EXPECT_EQ(fileDialogsSeen[0].caption, "Open File");
  EXPECT_EQ(fileDialogsSeen[0].proposed, "C:\\WINDOWS\\EMPTY.SR");
  EXPECT_EQ(tape->lines().count(), 0);
  EXPECT_FALSE(tape->file().modified());
}

TEST_F(TapeFileTest, AFullTapeSavesTo2413BytesAndLoadsBackLineForLine) {
  showTape();
  for (int i = 0; i < 150; ++i) {
    // The unit in force when a line is made becomes the line's unit, so it is switched before each
    // line. Minutes fall on every third line and a percent sign with a prefix on every fifth,
    // which mixes the combinations.
    shell::currentUnit = i % 3 == 0 ? UNIT_MINUTES : DECIMAL_UNIT;
    tape->addLine(std::make_unique<TapeLine>(i * 1.5 - 40, i % 2 ? '-' : '+', i % 5 == 0 ? '%' : 0,
                                             i % 5 == 0 ? '-' : ' '));
  }
  // With plain decimal in force again, minutes after loading can only have come from the file.
  shell::currentUnit = DECIMAL_UNIT;
  const std::vector<DrawnLine> before = kept();
  std::vector<int16_t> unitsBefore, keysBefore;
  // Units and keys are collected separately because they are not part of the drawn text that kept
  // compares.
  for (const LineNode* n = tape->lines().firstNode(); n; n = n->next) {
    unitsBefore.push_back(n->item->number.unit());
    keysBefore.push_back(n->item->key);
  }

  tape->file().setName("C:\\WINDOWS\\FULL.SR");
  ASSERT_EQ(tape->save(), 1);
  const Bytes bytes = readFile(linuxPath("WINDOWS/FULL.SR"));
  // 13 bytes of header and 150 entries of 16 bytes: 13 + 2400 = 2413.
  ASSERT_EQ(bytes.size(), 2413u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13), (file21(150, {})));
  // The first entry: minutes (class 242, unit 2422), -40.0, key '+', prefix '-', symbol '%'.
  EXPECT_EQ(Bytes(bytes.begin() + 13, bytes.begin() + 29), entry21(242, 2422, -40.0, '+', '-', '%'));

  tape->clear();
  // A line that is not in the file would show up if loading added to the tape and did not replace
  // it.
  add(99, '+');
  openThroughDialog(nullptr);
  EXPECT_EQ(kept(), before);
  EXPECT_EQ(shown(), before);
  std::vector<int16_t> unitsAfter, keysAfter;
  for (const LineNode* n = tape->lines().firstNode(); n; n = n->next) {
    unitsAfter.push_back(n->item->number.unit());
    keysAfter.push_back(n->item->key);
  }
  EXPECT_EQ(unitsAfter, unitsBefore);
  EXPECT_EQ(keysAfter, keysBefore);
  EXPECT_FALSE(tape->file().modified());
  EXPECT_EQ(lastTape(), "C:\\WINDOWS\\FULL.SR");
}

TEST_F(TapeFileTest, AVersionTwoFileLoadsItsValuesAsPlainNumbers) {
  // Entries of this version carry no class or unit, so each is 12 bytes: value, key, prefix and
  // symbol. A reader that took them for 16-byte entries would lose step at the first one.
  Bytes bytes = {'S', 'u', 'm', 'o', 'r', 'a', 0, 0x00, 0x00, 0x00, 0x40};  // 2.0
  append16(bytes, 2);
  appendDouble(bytes, 90);
  append16(bytes, '+');
  bytes.push_back(' ');
  bytes.push_back('+');
  appendDouble(bytes, 12.5);
  append16(bytes, '=');
  bytes.push_back(' ');
  bytes.push_back('T');
  writeFile(linuxPath("WINDOWS/OLD.SR"), bytes);
  shell::currentUnit = UNIT_SECONDS;  // lines from the file keep plain decimal all the same
  openThroughDialog("C:\\WINDOWS\\OLD.SR");
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{line("90", " +"), line("12.5", " T")}));
  EXPECT_EQ(tape->lines().firstNode()->item->number.unit(), DECIMAL_UNIT);
  EXPECT_EQ(tape::blankLinePending, 0) << "loaded lines do not go through addLine";
}

TEST_F(TapeFileTest, ARefusedFileLeavesTheTapeAsItWas) {
  const Bytes good = entry21(241, 241, 3, '+', ' ', '+');
  Bytes badSignature = file21(1, {good});
  badSignature[0] = 's';
  Bytes truncatedCount = header21;
  // One byte is too short for the two-byte count, so the file ends in the middle of it.
  truncatedCount.push_back(1);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // A tape holds 150 lines, so 151 is the first count too many, and -1 tests that the count is
  // read with its sign. In the "unknown unit" case a good entry comes first; it must not reach the
  // tape before the second is refused. The last case uses two numbers that each exist but do not
  // belong together.
  const Case cases[] = {
      {"signature", badSignature, "Invalid Sumora File!"},
      {"too short for a header", Bytes(header21.begin(), header21.begin() + 5), "Invalid Sumora File!"},
      {"count 151", file21(151, {good}), "Error reading number of entries!"},
      {"count -1", file21(-1, {good}), "Error reading number of entries!"},
      {"no count", truncatedCount, "Error reading number of entries!"},
      {"unknown unit", file21(2, {good, entry21(241, 999, 1, '+', ' ', '+')}), "Invalid Sumora File!"},
      {"class and unit disagree", file21(1, {entry21(242, 241, 1, '+', ' ', '+')}), "Invalid Sumora File!"},
  };
  showTape();
  for (const Case& c : cases) {
    tape->clear();
    // The two lines also set the modified mark, which a refused file must not clear.
    add(7, '+');
    add(8, '-');
    tape->file().setName("C:\\WINDOWS\\KEEP.SR");
    const std::vector<DrawnLine> before = kept();
    display->clearMessageBoxes();
    // Written anew for each case, so that a name recorded by mistake in one case cannot hide in
    // the next.
    WritePrivateProfileString("Sumora", "Last Tape", "C:\\WINDOWS\\KEEP.SR", "sumora.ini");
    writeFile(linuxPath("WINDOWS/BAD.SR"), c.bytes);
    openThroughDialog("C:\\WINDOWS\\BAD.SR");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(kept(), before) << c.name;
    EXPECT_EQ(shown(), before) << c.name;
    EXPECT_TRUE(tape->file().modified()) << c.name;
    EXPECT_EQ(lastTape(), "C:\\WINDOWS\\KEEP.SR") << c.name;
    EXPECT_STREQ(tape->file().name(), "C:\\WINDOWS\\KEEP.SR")
        << c.name << ": a Save must not overwrite the refused file";
  }
}

TEST_F(TapeFileTest, AFileShorterThanItsCountLoadsTheEntriesItHolds) {
  Bytes bytes = file21(3, {entry21(241, 241, 1, '+', ' ', '+'), entry21(241, 241, 2, '+', ' ', '+')});
  // A cut-off end is tolerated where a wrong unit is not: the two whole entries load, the three
  // loose bytes are dropped, and no message appears.
  bytes.insert(bytes.end(), {0xF1, 0x00, 0xF1});  // a third entry cut short
  writeFile(linuxPath("WINDOWS/SHORT.SR"), bytes);
  openThroughDialog("C:\\WINDOWS\\SHORT.SR");
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{line("1", " +"), line("2", " +")}));
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(TapeFileTest, ANameTypedWithoutAPointGetsTheTapeExtension) {
  tape->readSettings();
  writeFile(linuxPath("WINDOWS/MONDAY.SR"), file21(1, {entry21(241, 241, 4, '+', ' ', '+')}));
  openThroughDialog("c:\\windows\\monday");
  // The typed name comes back in capitals with .SR added, and it is this completed name that finds
  // the file.
  EXPECT_STREQ(tape->file().name(), "C:\\WINDOWS\\MONDAY.SR");
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{line("4", " +")}));
}

TEST_F(TapeFileTest, AFileThatCannotBeOpenedKeepsTheOldName) {
  tape->file().setName("C:\\WINDOWS\\FIRST.SR");
  add(1, '+');
  openThroughDialog("C:\\WINDOWS\\MISSING.SR");
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].text, "Could not open file!");
  EXPECT_EQ(display->messageBoxes()[0].caption, "C:\\WINDOWS\\MISSING.SR");
  // The caption names the file that was tried, while the tape goes back to the name it had before
  // the dialog.
  EXPECT_STREQ(tape->file().name(), "C:\\WINDOWS\\FIRST.SR");
  EXPECT_TRUE(tape->file().modified());
  EXPECT_EQ(tape->lines().count(), 1);
}

TEST_F(TapeFileTest, TheOverwriteQuestionComesOncePerChosenName) {
  writeFile(linuxPath("WINDOWS/THERE.SR"), {'o', 'l', 'd'});
  // Setting a name marks it as newly chosen, which is what makes the next save ask about an
  // existing file.
  tape->file().setName("C:\\WINDOWS\\THERE.SR");
  add(1, '+');

  display->queueMessageBoxAnswer(IDCANCEL);
  // save returns 0 when the user cancels, 1 when the file is written and -1 when it fails.
  EXPECT_EQ(tape->save(), 0);
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].text, "File already exists -- overwrite?");
  EXPECT_EQ(display->messageBoxes()[0].caption, "C:\\WINDOWS\\THERE.SR");
  EXPECT_EQ(display->messageBoxes()[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(readFile(linuxPath("WINDOWS/THERE.SR")), (Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(tape->file().modified());

  display->queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(tape->save(), 1);
  EXPECT_EQ(display->messageBoxes().size(), 2u);
  add(2, '+');
  EXPECT_EQ(tape->save(), 1);
  EXPECT_EQ(display->messageBoxes().size(), 2u) << "the name has been written: no second question";
  // Two lines make 13 + 32 = 45 bytes, so the second save wrote the whole tape again.
  EXPECT_EQ(readFile(linuxPath("WINDOWS/THERE.SR")).size(), 13u + 2 * 16);

  // Save As onto the same file is a newly chosen name: one question again.
  expectFileDialogs(*display, {{nullptr, true}});
  // The dialog is accepted with the proposed name unchanged, and the answer is for the overwrite
  // question that follows it.
  display->queueMessageBoxAnswer(IDOK);
  tape->fileCommand(menu_id::FILE_SAVE_AS);
  EXPECT_EQ(fileDialogsSeen.size(), 1u);
  EXPECT_EQ(fileDialogsSeen[0].caption, "Save File As");
  EXPECT_EQ(display->messageBoxes().size(), 3u);
}

TEST_F(TapeFileTest, SaveAfterOpeningAFileWritesWithoutTheQuestion) {
  writeFile(linuxPath("WINDOWS/OPENED.SR"), file21(1, {entry21(241, 241, 4, '+', ' ', '+')}));
  openThroughDialog("C:\\WINDOWS\\OPENED.SR");
  add(5, '+');
  // Loading counts as having used the name, so the existing file is replaced without a question,
  // unlike after setName.
  EXPECT_EQ(tape->save(), 1);
  EXPECT_TRUE(display->messageBoxes().empty());
  EXPECT_EQ(readFile(linuxPath("WINDOWS/OPENED.SR")).size(), 13u + 2 * 16);
}

TEST_F(TapeFileTest, SaveAsCancelledKeepsTheOldName) {
  tape->file().setName("C:\\WINDOWS\\OLDNAME.SR");
  // A new name is entered but the dialog is then cancelled, so the entered text must not be taken
  // over.
  expectFileDialogs(*display, {{"C:\\WINDOWS\\NEWNAME.SR", false}});
  tape->fileCommand(menu_id::FILE_SAVE_AS);
  EXPECT_STREQ(tape->file().name(), "C:\\WINDOWS\\OLDNAME.SR");
  EXPECT_FALSE(std::filesystem::exists(linuxPath("WINDOWS/NEWNAME.SR")));
}

// What lies under the name is no regular file: a save never puts a file in its place, and an open
// never waits on it.
struct NoRegularFile {
  const char* name;
  // Creates the entry at the given path and tells whether that worked.
  std::function<bool(const std::string&)> make;
  // The file type bits, compared with the entry's mode afterwards to prove that it was not
  // replaced.
  mode_t type;
};

std::vector<NoRegularFile> noRegularFiles() {
  std::vector<NoRegularFile> kinds = {
      {"DIR.SR", [](const std::string& path) { return std::filesystem::create_directory(path); }, S_IFDIR},
      {"FIFO.SR", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }, S_IFIFO},
      {"SOCKET.SR",
       [](const std::string& path) {
         // Binding creates the socket's entry in the folder, and that entry stays when the
         // descriptor is closed.
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The address starts zeroed and its last byte is left alone, so the path is always
         // terminated; a path too long for the field is cut.
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return bound;
       },
       S_IFSOCK},
  };
  // A device node of its own (the null device's numbers), made where only root can.
  if (geteuid() == 0)
    kinds.push_back(
        {"DEVICE.SR",
         [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR});
  return kinds;
}

TEST_F(TapeFileTest, WhatIsNoRegularFileIsRefusedAndStaysAsItWas) {
  std::filesystem::create_directories(linuxPath("WINDOWS"));
  add(1, '+');
  for (const NoRegularFile& kind : noRegularFiles()) {
    SCOPED_TRACE(kind.name);
    const std::string path = linuxPath(std::string("WINDOWS/") + kind.name);
    ASSERT_TRUE(kind.make(path));
    const std::string dosName = std::string("C:\\WINDOWS\\") + kind.name;

    tape->file().setName(dosName.c_str());
    display->clearMessageBoxes();
    display->queueMessageBoxAnswer(IDOK);  // "File already exists -- overwrite?"
    // The user agrees to overwrite and the save still fails, so the refusal does not depend on the
    // answer.
    EXPECT_EQ(tape->save(), -1);
    ASSERT_EQ(boxTexts(),
              (std::vector<std::string>{"File already exists -- overwrite?", "Could not open file!"}));
    EXPECT_EQ(display->messageBoxes()[1].caption, dosName);
    EXPECT_EQ(display->messageBoxes()[1].style, static_cast<UINT>(MB_ICONEXCLAMATION));

    display->clearMessageBoxes();
    // For the FIFO this also shows that opening does not block: a plain open for reading would
    // wait for a writer that never comes.
    openThroughDialog(dosName.c_str());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Could not open file!"});

    struct stat info {};
    // lstat looks at the entry itself and would not follow a link put in its place.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, kind.type);
    EXPECT_EQ(tape->lines().count(), 1);
    EXPECT_TRUE(tape->file().modified());
    EXPECT_EQ(entriesNamedLike(kind.name), 1u) << "no temporary file is left behind";
  }
  EXPECT_EQ(lastTape(), "(none)");
}

TEST_F(TapeFileTest, ATapeBehindASymbolicLinkIsSavedThroughIt) {
  std::filesystem::create_directories(linuxPath("WINDOWS"));
  writeFile(root + "/kept/REAL.SR", {'o', 'l', 'd'});
  // One link is absolute and leads to an existing file. The other is relative, so it is resolved
  // from the folder that holds it, and its target does not exist until the save creates it.
  std::filesystem::create_symlink(root + "/kept/REAL.SR", linuxPath("WINDOWS/LINKED.SR"));
  std::filesystem::create_symlink("../../kept/NEW.SR", linuxPath("WINDOWS/DANGLING.SR"));
  add(7, '+');
  for (const char* name : {"C:\\WINDOWS\\LINKED.SR", "C:\\WINDOWS\\DANGLING.SR"}) {
    tape->file().setName(name);
    display->queueMessageBoxAnswer(IDOK);
    EXPECT_EQ(tape->save(), 1) << name;
  }
  const Bytes saved = file21(1, {entry21(241, 241, 7, '+', ' ', '+')});
  EXPECT_EQ(readFile(root + "/kept/REAL.SR"), saved);
  EXPECT_EQ(readFile(root + "/kept/NEW.SR"), saved);
  // Both must still be links: a save that renamed a new file onto the link's own name would
  // replace it and leave the target old.
  EXPECT_TRUE(std::filesystem::is_symlink(linuxPath("WINDOWS/LINKED.SR")));
  EXPECT_TRUE(std::filesystem::is_symlink(linuxPath("WINDOWS/DANGLING.SR")));
  // Just the two targets are there; a temporary file left beside them would make three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/kept"), {}), 2);
}

TEST_F(TapeFileTest, AWriteThatFailsPartWayIsReportedAndTheOldFileStaysWhole) {
  writeFile(linuxPath("WINDOWS/FULL.SR"), {'o', 'l', 'd'});
  tape->file().setName("C:\\WINDOWS\\FULL.SR");
  // The full tape needs 2413 bytes, so the limit of 100 stops the write well after the header and
  // not at the start.
  for (int i = 0; i < 150; ++i) add(i, '+');
  // The write stops after 100 bytes.
  display->queueMessageBoxAnswer(IDOK);
  int16_t result = 0;
  // The result is stored and checked outside, once the limit is lifted.
  onAFullDisk(100, [&] { result = tape->save(); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"File already exists -- overwrite?", "Could not write file!"}));
  // The old three bytes survive, so the new contents must not be written straight into the old
  // file.
  EXPECT_EQ(readFile(linuxPath("WINDOWS/FULL.SR")), (Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(tape->file().modified());
  EXPECT_EQ(lastTape(), "(none)");
  EXPECT_EQ(entriesNamedLike("FULL.SR"), 1u) << "no temporary file is left behind";
}

TEST_F(TapeFileTest, AReadOnlyFolderIsReportedAndTheOldFileStaysWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  writeFile(linuxPath("LOCKED/TAPE.SR"), {'o', 'l', 'd'});
  // The folder can still be read and entered, but no file can be created in it. The save therefore
  // fails on opening, not on writing, and the message differs from that of a full disk.
  chmod(linuxPath("LOCKED").c_str(), 0555);
  tape->file().setName("C:\\LOCKED\\TAPE.SR");
  add(1, '+');
  display->queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(tape->save(), -1);
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"File already exists -- overwrite?", "Could not open file!"}));
  EXPECT_EQ(readFile(linuxPath("LOCKED/TAPE.SR")), (Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(tape->file().modified());
  // The right to write is given back so that the folder's contents can be deleted later.
  chmod(linuxPath("LOCKED").c_str(), 0755);
}

TEST_F(TapeFileTest, TheExitStyleDecidesWhatHappensToAnUnsavedTape) {
  const char* question = "Do you want to save the current tape before proceeding?";
  struct Case {
    const char* name;
    int16_t exitStyle;
    bool modified;
    int answer;  // to the question, 0 when none is expected
    int16_t result;
    bool saved;
  };
  // The result is 1 when the tape may be let go and 0 when it must be kept. An unchanged tape
  // passes under both styles without a question or a file, and answering No lets it go unsaved.
  const Case cases[] = {
      {"ask, unchanged", Tape::AskAboutSaving, false, 0, 1, false},
      {"ask, cancel", Tape::AskAboutSaving, true, IDCANCEL, 0, false},
      {"ask, no", Tape::AskAboutSaving, true, IDNO, 1, false},
      {"ask, yes", Tape::AskAboutSaving, true, IDYES, 1, true},
      {"ignore", Tape::IgnoreTape, true, 0, 1, false},
      {"save", Tape::SaveTape, true, 0, 1, true},
      {"save, unchanged", Tape::SaveTape, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    // A file from an earlier case would make the last check meaningless and would bring up the
    // overwrite question as well.
    std::filesystem::remove(linuxPath("WINDOWS/EXIT.SR"));
    tape->clear();
    tape->file().setName("C:\\WINDOWS\\EXIT.SR");
    if (c.modified) add(1, '+');
    tape->setExitStyle(c.exitStyle);
    display->clearMessageBoxes();
    // An answer is queued just where a question is expected, so none is left over for the next
    // case.
    if (c.answer) display->queueMessageBoxAnswer(c.answer);
    EXPECT_EQ(tape->queryDiscard(), c.result) << c.name;
    if (c.answer) {
      ASSERT_EQ(display->messageBoxes().size(), 1u) << c.name;
      EXPECT_EQ(display->messageBoxes()[0].text, question);
      EXPECT_EQ(display->messageBoxes()[0].caption, "Confirmation");
      EXPECT_EQ(display->messageBoxes()[0].style, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    } else {
      EXPECT_TRUE(display->messageBoxes().empty()) << c.name;
    }
    EXPECT_EQ(std::filesystem::exists(linuxPath("WINDOWS/EXIT.SR")), c.saved) << c.name;
  }
}

TEST_F(TapeFileTest, ASaveThatFailsOnTheUsersBehalfKeepsTheTape) {
  struct Case {
    int16_t exitStyle;
    std::vector<int> answers;  // to the save question, then to the overwrite question
  };
  const Case cases[] = {{Tape::SaveTape, {IDOK}}, {Tape::AskAboutSaving, {IDYES, IDOK}}};
  for (const Case& c : cases) {
    tape->clear();
    tape->file().setName("C:\\WINDOWS\\FULL.SR");
    add(1, '+');
    tape->setExitStyle(c.exitStyle);
    display->clearMessageBoxes();
    for (int answer : c.answers) display->queueMessageBoxAnswer(answer);
    // The starting value is neither possible answer, so a body that did not run is noticed.
    int16_t discard = -1;
    // Four bytes are fewer than the 13-byte header, so a save cannot succeed whatever the tape
    // holds.
    onAFullDisk(4, [&] { discard = tape->queryDiscard(); });
    EXPECT_EQ(discard, 0) << c.exitStyle;
    EXPECT_EQ(boxTexts().back(), "Could not write file!") << c.exitStyle;
    EXPECT_EQ(tape->lines().count(), 1) << c.exitStyle;
    EXPECT_TRUE(tape->file().modified()) << c.exitStyle;
  }
}

TEST_F(TapeFileTest, ClosingAfterASaveThatFailedAsksWhetherToExitWithoutIt) {
  tape->setExitStyle(Tape::SaveTape);
  tape->file().setName("C:\\WINDOWS\\FULL.SR");
  add(1, '+');
  struct Case {
    int answer;
    int16_t closes;
  };
  for (const Case& c : {Case{IDNO, 0}, Case{IDYES, 1}}) {
    display->clearMessageBoxes();
    display->queueMessageBoxAnswer(IDOK);  // "Could not write file!"
    display->queueMessageBoxAnswer(c.answer);
    int16_t closes = -1;
    // The argument true stands for closing the program. Only then does a failed save lead to a
    // second question, whose answer decides: No keeps the program open, Yes lets it end.
    onAFullDisk(4, [&] { closes = tape->queryDiscard(true); });
    EXPECT_EQ(closes, c.closes);
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[0], "Could not write file!");
    const auto& question = display->messageBoxes()[1];
    EXPECT_EQ(question.text, "Do you want to exit without saving the current tape?");
    EXPECT_EQ(question.caption, "Confirmation");
    // The second button, No, is the default, so pressing Return by habit does not lose the tape.
    EXPECT_EQ(question.style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(tape->lines().count(), 1) << "the tape is only let go by the program's end";
  }
  // New, Open and Clear still keep a tape that could not be saved, without asking.
  display->clearMessageBoxes();
  int16_t discard = -1;
  // Without the argument a failed save gives 0 straight away, with the error as the single
  // message.
  onAFullDisk(4, [&] { discard = tape->queryDiscard(); });
  EXPECT_EQ(discard, 0);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Could not write file!"});
}

TEST_F(TapeFileTest, NewOpenAndClearAskFirstAndCancelKeepsEverything) {
  tape->file().setName("C:\\WINDOWS\\KEPT.SR");
  for (int16_t command : {menu_id::FILE_NEW, menu_id::FILE_OPEN, menu_id::FILE_CLEAR}) {
    // A new line marks the tape as modified, without which no question would be asked.
    add(1, '+');
    display->queueMessageBoxAnswer(IDCANCEL);
    // No file dialog is scripted for Open, because the cancelled question must end the command
    // before a dialog appears.
    tape->fileCommand(command);
    EXPECT_GT(tape->lines().count(), 0) << command;
    EXPECT_STREQ(tape->file().name(), "C:\\WINDOWS\\KEPT.SR") << command;
  }
  // No discards the lines and lets the command go on. Clear and New both empty the tape and differ
  // in what they do with the name.
  display->queueMessageBoxAnswer(IDNO);
  tape->fileCommand(menu_id::FILE_CLEAR);
  EXPECT_EQ(tape->lines().count(), 0);
  EXPECT_STREQ(tape->file().name(), "C:\\WINDOWS\\KEPT.SR") << "Clear keeps the name";
  add(1, '+');
  display->queueMessageBoxAnswer(IDNO);
  tape->fileCommand(menu_id::FILE_NEW);
  EXPECT_EQ(tape->lines().count(), 0);
  EXPECT_STREQ(tape->file().name(), "") << "New forgets the name";
  // A name chosen next counts as new, so saving to an existing file will ask again.
  EXPECT_TRUE(tape->file().nameIsNew());
}

TEST_F(TapeFileTest, YesWithTheNameDialogCancelledKeepsTheTape) {
  tape->readSettings();
  add(1, '+');
  display->queueMessageBoxAnswer(IDYES);
  expectFileDialogs(*display, {{nullptr, false}});
  // The user asked for the save, so cancelling the name dialog cancels the whole command and gives
  // 0. With the automatic save style the same cancel gives 1.
  EXPECT_EQ(tape->queryDiscard(), 0);
  EXPECT_EQ(fileDialogsSeen.size(), 1u);
  EXPECT_EQ(tape->lines().count(), 1);
  EXPECT_TRUE(tape->file().modified());
}

TEST_F(TapeFileTest, SavingAnUnnamedTapeOnTheUsersBehalfAsksForANameFirst) {
  tape->readSettings();
  tape->setExitStyle(Tape::SaveTape);
  add(1, '+');
  expectFileDialogs(*display, {{nullptr, false}});
  EXPECT_EQ(tape->queryDiscard(), 1) << "a cancelled save still lets the tape go";
  ASSERT_EQ(fileDialogsSeen.size(), 1u);
  EXPECT_EQ(fileDialogsSeen[0].caption, "Save File As");
  // With no name of its own the tape is offered this default, after readSettings has run.
  EXPECT_EQ(fileDialogsSeen[0].proposed, "C:\\WINDOWS\\TAPE.SR");
}

}  // namespace
}  // namespace tapetest
