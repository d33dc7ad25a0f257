/*
 * Tests reading and writing of ini files through the Windows profile calls, and checks the results
 * in the files' raw bytes. Each test starts with a fresh root whose Windows directory holds only a
 * known sumora.ini, so a bare file name leads there. The tests cover lookup, truncation and
 * listing, then edits that must leave other lines alone, refused and failed writes, and two
 * processes writing together. The last ones deal with win.ini, which is made when it is first
 * needed.
 */
#include "platform/kernel/ProfileFile.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>

#include "TempRoot.h"
#include "windows.h"

namespace {

// The irregular lines are deliberate input: blanks around a name and value, a number with letters
// after it, an empty value, and a comment and a blank line at the end of a section. Several tests
// compare the whole file with this text, so a change here also changes their expected results.
const char* const kSettings =
    "; settings of the calculator\r\n"
    "[Sumora]\r\n"
    "Syntax=262\r\n"
    "  HistLines =  12 \r\n"
    "Negative=-7\r\n"
    "Junk=12abc\r\n"
    "Word=abc\r\n"
    "Empty=\r\n"
    "  ; a comment inside\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=other value\r\n";

class Profile : public TempRoot {
 protected:
  void SetUp() override {
    // The base class must run first: it records the working folder that its teardown goes back to.
    TempRoot::SetUp();
    writeFile("drive_c/WINDOWS/sumora.ini", kSettings);
  }
  // Gives the bytes on disk without going through the profile calls, so line endings and untouched
  // lines can be compared exactly.
  std::string settings() const { return readFile("drive_c/WINDOWS/sumora.ini"); }
  std::string read(LPCSTR section, LPCSTR key, LPCSTR fallback = "none") {
    char buffer[256];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, "sumora.ini");
    return buffer;
  }
};

TEST_F(Profile, ReadsStringsWithoutRegardToCase) {
  // The fallback stands in only for a missing section or key. A key that is present with nothing
  // after its '=' gives an empty string, and a comment line is no key.
  struct Case {
    LPCSTR section;
    LPCSTR key;
    const char* expected;
  } cases[] = {
      {"Sumora", "Syntax", "262"},
      {"SUMORA", "histlines", "12"},  // names and values trimmed
      {"other", "KEY", "other value"},
      {"Sumora", "Empty", ""},
      {"Sumora", "Missing", "none"},
      {"Missing", "Syntax", "none"},
      {"Sumora", "; a comment inside", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileString("Sumora", "Syntax", "", buffer, sizeof buffer, "C:\\NoSuch\\x.ini"), 0);
  // A null fallback counts as an empty one.
  EXPECT_EQ(GetPrivateProfileString("Sumora", "x", nullptr, buffer, sizeof buffer, "sumora.ini"), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Profile, ReadsIntegers) {
  // Reading stops at the first character that is no digit, so "12abc" gives 12 and "abc" gives 0.
  // The default of 99 is used only when the key is missing, not when its value is empty or no
  // number.
  struct Case {
    LPCSTR key;
    int expected;
  } cases[] = {
      {"Syntax", 262}, {"HistLines", 12}, {"Negative", -7}, {"Junk", 12},
      {"Word", 0},     {"Empty", 0},      {"Missing", 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Sumora", c.key, 99, "sumora.ini")), c.expected) << c.key;
  // The call returns an unsigned value, so a negative default is cast back before it is compared.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Sumora", "Syntax", -1, "C:\\WINDOWS\\missing.ini")), -1);
}

TEST_F(Profile, BufferIsAlwaysTerminatedAndNeverOverrun) {
  char buffer[8];
  memset(buffer, 'X', sizeof buffer);
  // A size of 5 leaves room for 4 characters and the terminator. The result counts the 4, and the
  // three bytes after the terminator keep their X.
  EXPECT_EQ(GetPrivateProfileString("Other", "Key", "", buffer, 5, "sumora.ini"), 4);
  EXPECT_EQ(std::string(buffer, 8), std::string("othe\0XXX", 8));
  // With a size of 1 only the terminator fits.
  EXPECT_EQ(GetPrivateProfileString("Other", "Key", "", buffer, 1, "sumora.ini"), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetPrivateProfileString("Other", "Key", "", buffer, 0, "sumora.ini"), 0);
}

TEST_F(Profile, ListsTheKeysOfASectionAndTheSections) {
  char buffer[128];
  // A null key asks for the names of the section's keys, in file order, each ended by a null, with
  // one more null after the last.
  int length = GetPrivateProfileString("sumora", nullptr, "", buffer, sizeof buffer, "sumora.ini");
  const char keys[] = "Syntax\0HistLines\0Negative\0Junk\0Word\0Empty\0";
  // The array has 43 bytes: the six names with their nulls take 42, and the literal's own
  // terminator serves as the closing null. The returned length leaves out that last one.
  EXPECT_EQ(length, static_cast<int>(sizeof keys - 1));
  EXPECT_EQ(std::string(buffer, sizeof keys), std::string(keys, sizeof keys));

  char small[10];
  memset(small, 'X', sizeof small);
  // A list that is cut short still ends in two nulls, so a buffer of 10 carries 8 bytes of names:
  // "Syntax", its null and the "H" of the next key.
  EXPECT_EQ(GetPrivateProfileString("Sumora", nullptr, "", small, sizeof small, "sumora.ini"), 8);
  EXPECT_EQ(std::string(small, sizeof small), std::string("Syntax\0H\0\0", 10));

  length = GetPrivateProfileString("Missing", nullptr, "", buffer, sizeof buffer, "sumora.ini");
  EXPECT_EQ(length, 0);
  // Even an empty list has both nulls, so a caller that walks the names stops at once.
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));

  // A null section lists the section names in the same form: 7 + 6 = 13 bytes, and the closing
  // null makes 14.
  length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "sumora.ini");
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length) + 1), std::string("Sumora\0Other\0\0", 14));
}

TEST_F(Profile, WritingKeepsEveryOtherLineByteForByte) {
  // The key is found without regard to case, and the file keeps its own spelling of it; only the
  // value changes.
  ASSERT_TRUE(WritePrivateProfileString("SUMORA", "syntax", "263", "sumora.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Sumora", "Trig", " 1 ", "sumora.ini"));    // new: end of its section
  ASSERT_TRUE(WritePrivateProfileString("Sumora", "Word", nullptr, "sumora.ini"));  // deletes the key
  // Deleting a key that does not exist succeeds and changes nothing.
  ASSERT_TRUE(WritePrivateProfileString("Sumora", "NoSuchKey", nullptr, "sumora.ini"));
  ASSERT_TRUE(WritePrivateProfileString("New Section", "Path", "C:\\SUMORA", "sumora.ini"));
  // The new key goes after the section's last line that is not blank, here the comment, so the
  // blank line still separates the sections. Its value is written without the blanks around it. A
  // new section goes to the end of the file after a blank line.
  EXPECT_EQ(settings(),
            "; settings of the calculator\r\n"
            "[Sumora]\r\n"
            "Syntax=263\r\n"
            "  HistLines =  12 \r\n"
            "Negative=-7\r\n"
            "Junk=12abc\r\n"
            "Empty=\r\n"
            "  ; a comment inside\r\n"
            "Trig=1\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=other value\r\n"
            "\r\n"
            "[New Section]\r\n"
            "Path=C:\\SUMORA\r\n");

  // Removing a section takes its comment and blank line too, up to the next header. The comment
  // above the first header belongs to no section and stays.
  ASSERT_TRUE(WritePrivateProfileString("sumora", nullptr, nullptr, "sumora.ini"));  // the whole section
  EXPECT_EQ(settings(),
            "; settings of the calculator\r\n"
            "[Other]\r\n"
            "Key=other value\r\n"
            "\r\n"
            "[New Section]\r\n"
            "Path=C:\\SUMORA\r\n");
}

TEST_F(Profile, FollowsTheFilesLineEndingsAndCreatesMissingFiles) {
  // The last line has no ending, so one must be added before a new line can follow; otherwise the
  // result would be "x=1y=2".
  writeFile("drive_c/WINDOWS/unix.ini", "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", "unix.ini"));
  ASSERT_TRUE(WritePrivateProfileString("B", "z", "3", "unix.ini"));
  EXPECT_EQ(readFile("drive_c/WINDOWS/unix.ini"), "[A]\nx=1\ny=2\n\n[B]\nz=3\n");

  // A file that does not exist yet has no line endings to follow and gets the Windows ones.
  ASSERT_TRUE(WritePrivateProfileString("Sumora", "Syntax", "261", "C:\\WINDOWS\\NEW.INI"));
  EXPECT_EQ(readFile("drive_c/WINDOWS/NEW.INI"), "[Sumora]\r\nSyntax=261\r\n");
}

TEST_F(Profile, WhatIsWrittenIsReadBackUnderTheSameNames) {
  // Names are trimmed when written and when read, the same rule both ways.
  ASSERT_TRUE(WritePrivateProfileString(" Sumora ", "Key ", " value ", "sumora.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Sumora", "\tCount", "42", "sumora.ini"));
  char buffer[32] = "";
  // All three spellings must find the one key that was written with a trailing blank.
  for (const char* key : {"Key ", "Key", " key\t"}) {
    GetPrivateProfileString("Sumora", key, "missing", buffer, sizeof buffer, "sumora.ini");
    EXPECT_STREQ(buffer, "value") << '"' << key << '"';
  }
  EXPECT_EQ(GetPrivateProfileInt(" SUMORA", "Count ", 0, "sumora.ini"), 42u);
  // Deleting trims the names as well, so a key can be removed under any spelling that would find
  // it.
  ASSERT_TRUE(WritePrivateProfileString("Sumora ", " Key", nullptr, "sumora.ini"));
  GetPrivateProfileString("Sumora", "Key", "gone", buffer, sizeof buffer, "sumora.ini");
  EXPECT_STREQ(buffer, "gone");
}

TEST_F(Profile, ALoneCarriageReturnAtTheEndIsTheLastLinesEnding) {
  writeFile("drive_c/WINDOWS/cr.ini", "[A]\r\nx=1\r");
  char buffer[8] = "";
  GetPrivateProfileString("A", "x", "", buffer, sizeof buffer, "cr.ini");
  EXPECT_STREQ(buffer, "1");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", "cr.ini"));
  // Adding a line completes the lone carriage return to a full line ending, so it does not become
  // part of the value of x.
  EXPECT_EQ(readFile("drive_c/WINDOWS/cr.ini"), "[A]\r\nx=1\r\ny=2\r\n");
  GetPrivateProfileString("A", "x", "", buffer, sizeof buffer, "cr.ini");
  EXPECT_STREQ(buffer, "1");
  // A last line with two carriage returns keeps the first as its text.
  writeFile("drive_c/WINDOWS/cr.ini", "[A]\nx=1\r\r");
  ASSERT_TRUE(WritePrivateProfileString("B", "y", "2", "cr.ini"));
  // The second carriage return is the ending and gets its line feed; the first stays in the text.
  // The blank line and the new section use the plain line feed found at the top of the file.
  EXPECT_EQ(readFile("drive_c/WINDOWS/cr.ini"), "[A]\nx=1\r\r\n\n[B]\ny=2\n");
  // Changing that last line keeps its ending as it was.
  writeFile("drive_c/WINDOWS/cr.ini", "[A]\r\nx=1\r");
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "3", "cr.ini"));
  EXPECT_EQ(readFile("drive_c/WINDOWS/cr.ini"), "[A]\r\nx=3\r");
}

TEST_F(Profile, RefusesWhatWouldBreakTheFile) {
  // Each row would change the file's structure or could not be found again: a line break could
  // start a new header or key, a '=' would split the name early, and a leading '[' or ';' would
  // turn the key into a header or a comment. Empty, blank and null names are refused too.
  struct Case {
    LPCSTR section;
    LPCSTR key;
    LPCSTR value;
  } cases[] = {
      {"Sumora", "Syntax", "1\r\n[Evil]"},
      {"Sumora", "Syntax", "1\nx=2"},
      {"Sumora", "Sy\nntax", "1"},
      {"Sumora", "a=b", "1"},
      {"Sumora", "[Evil]", "1"},
      {"Sumora", ";x", "1"},
      {"Sum]ora", "x", "1"},
      {"Sum\rora", "x", "1"},
      {"", "x", "1"},
      {"Sumora", "  ", "1"},
      {nullptr, "x", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "sumora.ini"))
        << (c.section ? c.section : "null") << "/" << c.key;
  }
  EXPECT_EQ(settings(), kSettings);
}

TEST_F(Profile, AFailedWriteReturnsZeroAndLeavesTheOldFileWhole) {
  // Writes beyond a small file-size limit fail, for root too.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default this signal ends the process; ignored, the write returns an error that the code
  // under test can handle.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, because a process without privileges can raise that again up
  // to the hard limit. The 2000-character value cannot fit in 512 bytes, while the old file does.
  small.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &small);
  BOOL written = WritePrivateProfileString("Sumora", "Long", std::string(2000, 'x').c_str(), "sumora.ini");
  // The limit holds for the whole process, so it is lifted before the checks, whose own output may
  // go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(settings(), kSettings);
  EXPECT_EQ(entriesOf("drive_c/WINDOWS"), 1);  // no temporary left beside sumora.ini

  EXPECT_FALSE(WritePrivateProfileString("Sumora", "x", "1", "C:\\NoSuch\\x.ini"));

  if (geteuid() != 0) {  // permissions do not hold back root
    // Without write permission on the folder no file can be created or renamed in it, though
    // sumora.ini itself stays readable.
    chmod(at("drive_c/WINDOWS").c_str(), 0555);
    EXPECT_FALSE(WritePrivateProfileString("Sumora", "Syntax", "261", "sumora.ini"));
    chmod(at("drive_c/WINDOWS").c_str(), 0755);
    EXPECT_EQ(settings(), kSettings);
  }
}

TEST_F(Profile, TwoProgramsWritingAtOnceLoseNothing) {
  // Both processes run the same loop on one file, each with its own key names. Each write changes
  // the file as a whole, so without coordination one process could put back a copy that lacks the
  // other's newest key.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  const char* writer = child == 0 ? "Child" : "Parent";
  // The loop calls the write before it looks at this flag, so one failure does not stop the
  // remaining writes.
  bool all = true;
  for (int i = 0; i < 40; ++i)
    all = WritePrivateProfileString("Sumora", (writer + std::to_string(i)).c_str(), "1", "sumora.ini") && all;
  // The child leaves at once, without running destructors or the rest of the test program, which
  // belong to the parent.
  if (child == 0) _exit(all ? 0 : 1);
  int status;
  // The keys are checked only after the child has ended, when all 80 must be present.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(all);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const char* name : {"Child", "Parent"})
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(GetPrivateProfileInt("Sumora", (name + std::to_string(i)).c_str(), 0, "sumora.ini"), 1u)
          << name << i;
}

TEST_F(Profile, ANewRootGetsAWinIniForTheLocaleAndThePdfPrinter) {
  // The locale is set before the first read, because that read makes win.ini and stores the
  // locale's separators in it.
  setenv("LC_ALL", "C", 1);
  char buffer[160];
  GetProfileString("windows", "device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "PDF,PDF,C:\\WINDOWS\\PRINT.PDF");
  GetProfileString("Intl", "sDecimal", "?", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, ".");
  GetProfileString("Intl", "sThousand", "?", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, ",");  // empty in the C locale
  unsetenv("LC_ALL");

  ASSERT_TRUE(WriteProfileString("Sumora", "Path", "C:\\SUMORA"));
  EXPECT_EQ(GetProfileString("sumora", "path", "", buffer, sizeof buffer), 9);
  EXPECT_NE(readFile("drive_c/WINDOWS/win.ini").find("[Sumora]\r\nPath=C:\\SUMORA\r\n"), std::string::npos);
  // A null key removes the whole section, header included.
  ASSERT_TRUE(WriteProfileString("Sumora", nullptr, nullptr));
  EXPECT_EQ(readFile("drive_c/WINDOWS/win.ini").find("Sumora"), std::string::npos);
}

// The first start does not wait for the disk before its window: a crash that loses the default
// win.ini leaves it empty, and the next start makes it again; a win.ini with content is kept.
TEST_F(Profile, AnEmptyWinIniIsMadeAgainAndAFullOneKept) {
  char buffer[160];
  GetProfileString("windows", "device", "", buffer, sizeof buffer);
  // Emptied after it was made, so the next read has to notice and write the defaults again.
  writeFile("drive_c/WINDOWS/win.ini", "");
  GetProfileString("windows", "device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "PDF,PDF,C:\\WINDOWS\\PRINT.PDF");

  // A changed device must survive the next read: the defaults replace an empty file, never one
  // with content.
  ASSERT_TRUE(WriteProfileString("windows", "device", "Laser,cups,queue"));
  GetProfileString("windows", "device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Laser,cups,queue");
}

}  // namespace
