/*
 * Checks how DOS names map onto Linux paths and back, and how the file calls built on that mapping
 * behave, using real files below a temporary root. The fixture lays out drive C: as drive_c and A:
 * as floppy, while Z: reaches the Linux root. Names go in through the DOS calls and results are
 * read back by exact Linux path, so a wrong spelling or a wrong folder shows. The current DOS
 * directory, the working directory and the file-size limit belong to the whole process, so the
 * order of steps within a test matters. The later tests follow a replacement from DosBeginReplace
 * through its stream to commit or abandon.
 */
#include "platform/kernel/DosPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "TempRoot.h"
#include "windows.h"

namespace {

class DosNamespace : public TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    // Besides a comment and a path with a trailing slash, the list tries to move C:, which the
    // tests still expect at drive_c, and gives B: a relative path, which leaves that drive
    // unmapped.
    writeFile("drives", "# the diskette\nA=" + at("floppy") + "/\nc=/elsewhere\nB=relative\n");
    writeFile("drive_c/WINDOWS/win.ini", "");
    writeFile("drive_c/Sumora/Tape.sr", "");
    writeFile("floppy/packing.lst", "");
    writeFile("floppy/caf\xC3\xA9.txt", "");  // a UTF-8 name on disk
  }
  void TearDown() override {
    // The set directory belongs to the process and would carry over into the next test; an empty
    // name clears it.
    platform::setCurrentDosDirectory("");
    TempRoot::TearDown();
  }
};

struct Mapping {
  const char* dosName;
  const char* expected;  // below the root, or an absolute Linux path
};

// Parts that exist take their spelling from the disk, and parts that don't are kept as typed:
// /ETC/No/Such becomes /etc/No/Such because only the first folder is found.
TEST_F(DosNamespace, MapsDosNamesOntoTheDrives) {
  const Mapping cases[] = {
      {"C:\\WINDOWS\\win.ini", "drive_c/WINDOWS/win.ini"},
      {"c:/windows/WIN.INI", "drive_c/WINDOWS/win.ini"},  // found without regard to case
      {"C:\\SUMORA\\tape.SR", "drive_c/Sumora/Tape.sr"},
      {"C:\\Sumora/New Tape.SR", "drive_c/Sumora/New Tape.SR"},  // created as given
      {"C:\\NoSuch\\File.TXT", "drive_c/NoSuch/File.TXT"},
      {"C:\\..\\..\\Sumora", "drive_c/Sumora"},  // never above the drive's top
      {"C:\\WINDOWS\\.\\..\\SUMORA\\.", "drive_c/Sumora"},
      {"C:", "drive_c"},
      {"a:\\PACKING.LST", "floppy/packing.lst"},      // a drive from the drive list
      {"A:\\CAF\xC9.TXT", "floppy/caf\xC3\xA9.txt"},  // names in the code page
      {"A:\\..", "floppy"},
      {"Z:\\tmp", "/tmp"},
      {"z:\\..\\TMP", "/tmp"},
      {"/etc/No/Such", "/etc/No/Such"},  // a Linux path is taken as it is
      {"/ETC/No/Such", "/etc/No/Such"},  // its existing folders found without regard to case
  };
  for (const Mapping& c : cases) {
    std::string expected = c.expected[0] == '/' ? c.expected : at(c.expected);
    EXPECT_EQ(platform::dosToLinuxPath(c.dosName), expected) << c.dosName;
  }
}

TEST_F(DosNamespace, RefusesUnmappedDrivesAndEmptyNames) {
  // B: is refused for its relative path in the drive list, Q: because the list has no entry for
  // it.
  for (const char* name : {"B:\\x", "Q:\\x", ""}) {
    platform::ResolvedName resolved;
    EXPECT_FALSE(platform::resolveDosName(name, &resolved)) << name;
    EXPECT_FALSE(DosExists(name)) << name;
  }
}

TEST_F(DosNamespace, ResolvesNamesWithoutADriveAgainstTheCurrentDirectory) {
  // No DOS directory is set here, so the current one follows the working directory of the process,
  // which makes it C:\Sumora.
  ASSERT_EQ(chdir(at("drive_c/Sumora").c_str()), 0);
  const Mapping cases[] = {
      {"TAPE.SR", "drive_c/Sumora/Tape.sr"},
      {"..\\Windows\\Win.ini", "drive_c/WINDOWS/win.ini"},
      {"\\windows", "drive_c/WINDOWS"},
      {"c:tape.sr", "drive_c/Sumora/Tape.sr"},  // the current directory of the current drive
      {"a:packing.lst", "floppy/packing.lst"},  // another drive: its top
  };
  for (const Mapping& c : cases) EXPECT_EQ(platform::dosToLinuxPath(c.dosName), at(c.expected)) << c.dosName;
}

TEST_F(DosNamespace, ASetCurrentDirectoryHoldsWhereverTheProcessRuns) {
  ASSERT_TRUE(platform::setCurrentDosDirectory("c:\\windows\\"));
  // The directory is reported with a capital drive letter, the spelling found on disk and no
  // trailing backslash, whatever was typed.
  EXPECT_EQ(platform::currentDosDirectory(), "C:\\WINDOWS");
  ASSERT_EQ(chdir(at("drive_c/Sumora").c_str()), 0);
  // The process now stands in Sumora, yet names resolve from C:\WINDOWS. That is why c:tape.sr no
  // longer finds Tape.sr and keeps its typed lower case as a new name in WINDOWS.
  const Mapping cases[] = {
      {"WIN.INI", "drive_c/WINDOWS/win.ini"},
      {"c:tape.sr", "drive_c/WINDOWS/tape.sr"},
      {"\\Sumora\\TAPE.SR", "drive_c/Sumora/Tape.sr"},
      {"..\\Sumora\\TAPE.SR", "drive_c/Sumora/Tape.sr"},
  };
  for (const Mapping& c : cases) EXPECT_EQ(platform::dosToLinuxPath(c.dosName), at(c.expected)) << c.dosName;
  // Linux paths keep their meaning, the relative ones too.
  EXPECT_EQ(platform::dosToLinuxPath(at("floppy/packing.lst")), at("floppy/packing.lst"));
  EXPECT_EQ(platform::linuxToDosName("Tape.sr"), "C:\\Sumora\\Tape.sr");

  // A name that is no directory leaves the current one as it was.
  EXPECT_FALSE(platform::setCurrentDosDirectory("C:\\Sumora\\Tape.sr"));
  EXPECT_FALSE(platform::setCurrentDosDirectory("C:\\Missing"));
  EXPECT_EQ(platform::currentDosDirectory(), "C:\\WINDOWS");
  // Clearing the set directory brings back the one of the process, which the chdir above left in
  // Sumora.
  ASSERT_TRUE(platform::setCurrentDosDirectory(""));
  EXPECT_EQ(platform::currentDosDirectory(), "C:\\Sumora");
}

TEST_F(DosNamespace, GivesTheFullDosNameAsFoundOnDisk) {
  platform::ResolvedName resolved;
  ASSERT_TRUE(platform::resolveDosName("c:/sumora\\TAPE.sr", &resolved));
  EXPECT_EQ(resolved.dosName, "C:\\Sumora\\Tape.sr");
  EXPECT_TRUE(resolved.exists);
  // A missing file still resolves, since callers need a path for files they are about to create;
  // only the exists flag tells the two cases apart.
  ASSERT_TRUE(platform::resolveDosName("C:\\Sumora\\Later.SR", &resolved));
  EXPECT_EQ(resolved.dosName, "C:\\Sumora\\Later.SR");
  EXPECT_FALSE(resolved.exists);
}

TEST_F(DosNamespace, MapsLinuxPathsBackToDosNames) {
  // The members swap roles here: dosName holds the Linux path and expected the DOS name. The path
  // with ".." shows that dots must be reduced before a drive is chosen, or it would be taken for a
  // folder on A:.
  const Mapping cases[] = {
      {"drive_c/WINDOWS/win.ini", "C:\\WINDOWS\\win.ini"},
      {"drive_c", "C:\\"},
      {"floppy/caf\xC3\xA9.txt", "A:\\caf\xE9.txt"},
      {"floppy/../drive_c/./Sumora", "C:\\Sumora"},
      {"/usr/bin", "Z:\\usr\\bin"},
      {"/", "Z:\\"},
  };
  for (const Mapping& c : cases) {
    std::string linux = c.dosName[0] == '/' ? c.dosName : at(c.dosName);
    EXPECT_EQ(platform::linuxToDosName(linux), c.expected) << c.dosName;
  }
}

TEST_F(DosNamespace, FindsAProgramWithoutExtensionByItsExeName) {
  // The file has no extension, so the .EXE name can reach it only through the fallback that drops
  // the extension.
  writeFile("drive_c/Sumora/sumora", "#!/bin/sh\n");
  EXPECT_EQ(platform::dosToLinuxPath("C:\\SUMORA\\SUMORA.EXE"), at("drive_c/Sumora/sumora"));
  EXPECT_TRUE(DosExists("C:\\Sumora\\sumora.exe"));
  // A real "sumora.exe" wins, and a folder never stands in for a program.
  writeFile("drive_c/Sumora/sumora.exe", "");
  EXPECT_EQ(platform::dosToLinuxPath("C:\\Sumora\\sumora.exe"), at("drive_c/Sumora/sumora.exe"));
  makeFolder("drive_c/tools/calc");
  EXPECT_FALSE(DosExists("C:\\tools\\calc.exe"));
}

TEST_F(DosNamespace, ModuleFileNameIsTheProgramsExeNameAndFindsItAgain) {
  char name[260];
  int length = GetModuleFileName(1, name, sizeof name);
  ASSERT_GT(length, 0);
  EXPECT_EQ(static_cast<size_t>(length), strlen(name));
  EXPECT_EQ(std::string(name, 3), "Z:\\");  // the build lies outside the drives
  EXPECT_STREQ(name + length - strlen("platform_kernel_tests.exe"), "platform_kernel_tests.exe");
  EXPECT_TRUE(DosExists(name));

  char small[8];
  // Eight bytes hold seven characters and the closing zero, and the result counts the characters
  // copied, not the full length.
  EXPECT_EQ(GetModuleFileName(1, small, sizeof small), 7);
  EXPECT_EQ(std::string(small), std::string(name, 7));
}

TEST_F(DosNamespace, CreatesTheWindowsDirectoryOnFirstUse) {
  // Starts over with the root from TempRoot alone, without the files of this fixture, so the
  // Windows directory has to be made by the call itself.
  TearDown();
  TempRoot::SetUp();
  char buffer[150];
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), strlen("C:\\WINDOWS"));
  EXPECT_STREQ(buffer, "C:\\WINDOWS");
  EXPECT_TRUE(DosIsDirectory("C:\\WINDOWS"));
  EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), strlen("C:\\WINDOWS\\SYSTEM"));
  EXPECT_TRUE(DosIsDirectory(buffer));
  // Too small a buffer: nothing copied, the size needed returned.
  char tiny[4] = "abc";
  // On success the result leaves out the closing zero, 10 for C:\WINDOWS; on failure it includes
  // it, 11, so a caller can tell the two apart by comparing with its buffer size.
  EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), strlen("C:\\WINDOWS") + 1);
  EXPECT_STREQ(tiny, "abc");
}

TEST_F(DosNamespace, FileOperationsWorkOnDosNames) {
  FILE* file = DosOpen("C:\\Sumora\\NEW.TXT", "w");
  ASSERT_NE(file, nullptr);
  fputs("hello", file);
  fclose(file);
  // Read by its exact Linux name, which shows that a new file keeps the case it was created with.
  EXPECT_EQ(readFile("drive_c/Sumora/NEW.TXT"), "hello");
  EXPECT_TRUE(DosExists("c:\\sumora\\new.txt"));
  EXPECT_FALSE(DosIsDirectory("c:\\sumora\\new.txt"));

  EXPECT_EQ(DosMakeDirectory("C:\\Sumora\\Saved"), 0);
  EXPECT_TRUE(DosIsDirectory("c:/SUMORA/saved"));
  EXPECT_EQ(DosRename("c:\\sumora\\new.txt", "C:\\Sumora\\Saved\\Moved.txt"), 0);
  EXPECT_EQ(readFile("drive_c/Sumora/Saved/Moved.txt"), "hello");
  EXPECT_FALSE(DosExists("C:\\Sumora\\NEW.TXT"));

  // Renaming onto an existing file fails and keeps both.
  EXPECT_NE(DosRename("C:\\Sumora\\Saved\\Moved.txt", "c:\\sumora\\tape.sr"), 0);
  EXPECT_EQ(readFile("drive_c/Sumora/Saved/Moved.txt"), "hello");
  EXPECT_EQ(readFile("drive_c/Sumora/Tape.sr"), "");

  EXPECT_EQ(DosRemove("c:\\SUMORA\\SAVED\\MOVED.TXT"), 0);
  EXPECT_FALSE(exists("drive_c/Sumora/Saved/Moved.txt"));
  EXPECT_NE(DosRemove("C:\\Sumora\\Saved\\Moved.txt"), 0);
  EXPECT_EQ(DosOpen("Q:\\x", "r"), nullptr);
}

TEST_F(DosNamespace, OpensOnlyRegularFilesAndNeverWaitsOnAFifo) {
  ASSERT_EQ(mkfifo(at("drive_c/Sumora/pipe.sr").c_str(), 0666), 0);
  // Opening a FIFO that no one writes to would wait for ever; a folder is no file either.
  for (const char* mode : {"rb", "r+", "wb", "a"}) {
    // Cleared first, so that a nonzero value afterwards comes from the refused call and not from
    // an earlier one.
    errno = 0;
    EXPECT_EQ(DosOpen("C:\\Sumora\\PIPE.SR", mode), nullptr) << mode;
    EXPECT_NE(errno, 0) << mode;
    EXPECT_EQ(DosOpen("C:\\Sumora", mode), nullptr) << mode;
  }
  // OpenFile refuses them the same way, with "access denied".
  for (UINT style : {OF_READ, OF_WRITE, OF_READWRITE, OF_CREATE | OF_WRITE}) {
    for (const char* name : {"C:\\Sumora\\PIPE.SR", "C:\\Sumora"}) {
      OFSTRUCT info;
      EXPECT_EQ(OpenFile(name, &info, style), HFILE_ERROR) << name << " " << style;
      EXPECT_EQ(info.nErrCode, 5) << name << " " << style;
    }
  }
  struct stat info {};
  ASSERT_EQ(lstat(at("drive_c/Sumora/pipe.sr").c_str(), &info), 0);
  // The modes that create or truncate must not have put a regular file in the pipe's place.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A regular file opens in every mode, truncated only by "w".
  writeFile("drive_c/Sumora/data.txt", "kept");
  FILE* appended = DosOpen("C:\\Sumora\\DATA.TXT", "a");
  ASSERT_NE(appended, nullptr);
  fputs("+more", appended);
  fclose(appended);
  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "kept+more");
  FILE* read = DosOpen("C:\\Sumora\\DATA.TXT", "rb");
  ASSERT_NE(read, nullptr);
  char text[16] = "";
  // Nine bytes are the four of "kept" and the five of "+more": append mode kept the old content.
  EXPECT_EQ(fread(text, 1, sizeof text, read), 9u);
  fclose(read);
  FILE* truncated = DosOpen("C:\\Sumora\\DATA.TXT", "w");
  ASSERT_NE(truncated, nullptr);
  fclose(truncated);
  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "");
}

TEST_F(DosNamespace, NamesTheCodePageCannotSpellAreReachedOnlyByTheirLinuxPath) {
  writeFile("floppy/a\xFF.sr", "not UTF-8");                    // an invalid byte, shown as '?'
  writeFile("floppy/\xE6\x97\xA5.sr", "not in the code page");  // a CJK character, shown as '?'
  // These are the names as the conversion to the code page would show them. Accepting one could
  // open or overwrite a file the caller cannot have named for certain, as several disk names can
  // turn into the same text.
  for (const char* name : {"A:\\A?.SR", "A:\\?.SR", "a:\\a?.sr"}) {
    SCOPED_TRACE(name);
    platform::ResolvedName resolved;
    EXPECT_FALSE(platform::resolveDosName(name, &resolved));
    EXPECT_FALSE(DosExists(name));
    EXPECT_EQ(DosOpen(name, "wb"), nullptr);
    EXPECT_EQ(DosBeginReplace(name), nullptr);
  }
  // Unchanged content shows that the "wb" attempts above truncated nothing.
  EXPECT_EQ(readFile("floppy/a\xFF.sr"), "not UTF-8");
  EXPECT_EQ(readFile("floppy/\xE6\x97\xA5.sr"), "not in the code page");
  // A name the code page spells is still found without regard to case.
  EXPECT_TRUE(DosExists("A:\\CAF\xC9.TXT"));
}

TEST_F(DosNamespace, NamesDosCouldNotCreateAreRefused) {
  // The cases are a blank at the end of a file name, the two wildcards, and a blank at the end of
  // a folder name, so the rule covers parts before the last one too.
  for (const char* name :
       {"C:\\Sumora\\TAPE ", "C:\\Sumora\\*.SR", "C:\\Sumora\\T?PE.SR", "C:\\New \\TAPE.SR"}) {
    SCOPED_TRACE(name);
    errno = 0;
    EXPECT_EQ(DosBeginReplace(name), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(DosOpen(name, "w"), nullptr);
    EXPECT_NE(DosMakeDirectory(name), 0);
  }
  // Only Tape.sr, and in drive_c only WINDOWS and Sumora: the refused calls created neither files
  // nor folders.
  EXPECT_EQ(entriesOf("drive_c/Sumora"), 1);
  EXPECT_EQ(entriesOf("drive_c"), 2);
  // Blanks inside a name are as good as any other character.
  FILE* file = DosOpen("C:\\Sumora\\New Tape.SR", "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
}

TEST_F(DosNamespace, OpenFileTestsForExistingFiles) {
  OFSTRUCT info;
  EXPECT_NE(OpenFile("c:\\sumora\\TAPE.SR", &info, OF_EXIST), HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "C:\\Sumora\\Tape.sr");
  // The error code separates a missing file in a folder that exists, 2, from a missing folder, 3.
  EXPECT_EQ(OpenFile("C:\\Sumora\\Missing.sr", &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2);
  EXPECT_EQ(OpenFile("C:\\Missing\\Missing.sr", &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 3);

  HFILE created = OpenFile("C:\\Sumora\\made.dat", &info, OF_CREATE | OF_WRITE);
  ASSERT_NE(created, HFILE_ERROR);
  // The handle from OpenFile is a Linux file descriptor, so write takes it directly.
  EXPECT_EQ(write(created, "xy", 2), 2);
  EXPECT_EQ(_lclose(created), 0);
  EXPECT_EQ(readFile("drive_c/Sumora/made.dat"), "xy");
  EXPECT_NE(OpenFile("C:\\Sumora\\MADE.DAT", &info, OF_DELETE), HFILE_ERROR);
  EXPECT_FALSE(exists("drive_c/Sumora/made.dat"));
}

// Adds nothing to the fixture; it gives the replacement tests a suite name of their own.
class Replacement : public DosNamespace {};

TEST_F(Replacement, CommitPutsTheNewContentInPlaceAndAbandonKeepsTheOld) {
  writeFile("drive_c/Sumora/data.txt", "old");
  // Set with chmod, which ignores the creation mask, and unlike usual default permissions, so that
  // the check after the commit proves they were copied from the old file.
  chmod(at("drive_c/Sumora/data.txt").c_str(), 0640);

  DosReplacement* dropped = DosBeginReplace("C:\\SUMORA\\DATA.TXT");
  ASSERT_NE(dropped, nullptr);
  fputs("dropped", DosReplacementStream(dropped));
  // A replacement ends with one call, either abandon or commit; its stream is not used after that.
  DosAbandonReplace(dropped);
  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "old");

  DosReplacement* kept = DosBeginReplace("C:\\SUMORA\\DATA.TXT");
  ASSERT_NE(kept, nullptr);
  fputs("new", DosReplacementStream(kept));
  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "old");  // untouched until the commit
  EXPECT_TRUE(DosCommitReplace(kept));
  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "new");
  struct stat info;
  ASSERT_EQ(stat(at("drive_c/Sumora/data.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // the old file's permissions carry over

  // A new file, and no temporary left behind by any of it.
  DosReplacement* fresh = DosBeginReplace("C:\\Sumora\\fresh.txt");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(DosCommitReplace(fresh));
  EXPECT_EQ(readFile("drive_c/Sumora/fresh.txt"), "");
  // Tape.sr, data.txt and fresh.txt; a forgotten temporary would make it four.
  EXPECT_EQ(entriesOf("drive_c/Sumora"), 3);
}

TEST_F(Replacement, AFailedWriteLeavesTheOldFileWhole) {
  writeFile("drive_c/Sumora/data.txt", "old");
  // Writes beyond a small file-size limit fail, for root too.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Without this the signal would end the test program at the first write past the limit.
  signal(SIGXFSZ, SIG_IGN);
  DosReplacement* replacement = DosBeginReplace("C:\\Sumora\\data.txt");
  ASSERT_NE(replacement, nullptr);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  // The stream may hold bytes back in its buffer, so the result of fputs proves nothing. The 4096
  // bytes meet the limit of 1024 by the time of the commit at the latest, which therefore has to
  // report the failure.
  fputs(std::string(4096, 'x').c_str(), DosReplacementStream(replacement));
  errno = 0;
  EXPECT_FALSE(DosCommitReplace(replacement));
  EXPECT_NE(errno, 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "old");
  // Tape.sr and data.txt: a failed commit removes its temporary as well.
  EXPECT_EQ(entriesOf("drive_c/Sumora"), 2);

  // A folder that does not exist gives no replacement at all.
  EXPECT_EQ(DosBeginReplace("C:\\NoSuch\\data.txt"), nullptr);
}

TEST_F(Replacement, NothingButARegularFileIsReplaced) {
  makeFolder("drive_c/Sumora/folder.txt");
  ASSERT_EQ(mkfifo(at("drive_c/Sumora/pipe.txt").c_str(), 0666), 0);
  for (const char* name : {"C:\\Sumora\\folder.txt", "C:\\Sumora\\pipe.txt"}) {
    errno = 0;
    EXPECT_EQ(DosBeginReplace(name), nullptr) << name;
    EXPECT_NE(errno, 0) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(at("drive_c/Sumora/folder.txt")));
  EXPECT_TRUE(std::filesystem::is_fifo(at("drive_c/Sumora/pipe.txt")));
  EXPECT_EQ(entriesOf("drive_c/Sumora"), 3);

  // Through a symbolic link, also one whose file is not there yet, the file is replaced.
  writeFile("floppy/real.txt", "old");
  std::filesystem::create_symlink(at("floppy/real.txt"), at("drive_c/Sumora/link.txt"));
  // A relative link target counts from the link's own folder: two steps up from drive_c/Sumora is
  // the root, then floppy/later.txt.
  std::filesystem::create_symlink("../../floppy/later.txt", at("drive_c/Sumora/later.txt"));
  for (const char* name : {"C:\\Sumora\\link.txt", "C:\\Sumora\\later.txt"}) {
    DosReplacement* replacement = DosBeginReplace(name);
    ASSERT_NE(replacement, nullptr) << name;
    fputs("new", DosReplacementStream(replacement));
    EXPECT_TRUE(DosCommitReplace(replacement)) << name;
  }
  EXPECT_EQ(readFile("floppy/real.txt"), "new");
  EXPECT_EQ(readFile("floppy/later.txt"), "new");
  // Renaming the temporary over the link itself would have turned the link into a regular file and
  // left floppy/real.txt old, so the link must be followed first.
  EXPECT_TRUE(std::filesystem::is_symlink(at("drive_c/Sumora/link.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(at("drive_c/Sumora/later.txt")));
}

TEST_F(Replacement, TemporaryFilesOfDeadWritersGoWithTheNextWriteAndNothingElse) {
  writeFile("drive_c/Sumora/data.txt", "old");
  // The pattern is a dot, the target's name, a dot and six characters. AbC12 has five and AbC1234
  // seven, while Locked and Young1 do fit and must survive for the other reasons given beside
  // them.
  const char* stale = "drive_c/Sumora/.data.txt.AbC123";
  const char* others[] = {
      "drive_c/Sumora/.data.txt.AbC12",    // not the pattern
      "drive_c/Sumora/.data.txt.AbC1234",  // not the pattern
      "drive_c/Sumora/data.txt.AbC123",    // not the pattern
      "drive_c/Sumora/.other.txt.AbC123",  // another file's
      "drive_c/Sumora/.data.txt.Locked",   // its writer lives: it holds the lock
      "drive_c/Sumora/.data.txt.Young1",   // younger than this process: perhaps not locked yet
  };
  // An hour back puts the files before the start of this process, old enough to count as left
  // over.
  const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  writeFile(stale, "half a fi");
  utimensat(AT_FDCWD, at(stale).c_str(), anHourAgo, 0);
  for (const char* other : others) {
    writeFile(other, "someone else's");
    // The young file keeps the time of its writing just now, so its age alone has to protect it.
    if (std::strstr(other, "Young") == nullptr) utimensat(AT_FDCWD, at(other).c_str(), anHourAgo, 0);
  }
  // A flock lock belongs to the open file description, so it also holds against a second open of
  // the file within this same process.
  const int held = open(at("drive_c/Sumora/.data.txt.Locked").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  DosReplacement* replacement = DosBeginReplace("C:\\Sumora\\data.txt");
  ASSERT_NE(replacement, nullptr);
  fputs("new", DosReplacementStream(replacement));
  EXPECT_TRUE(DosCommitReplace(replacement));
  // Released only after the commit, so the lock holds through the whole replacement, whichever
  // step clears old temporaries.
  close(held);

  EXPECT_EQ(readFile("drive_c/Sumora/data.txt"), "new");
  EXPECT_FALSE(exists(stale));
  for (const char* other : others) EXPECT_EQ(readFile(other), "someone else's") << other;
}

}  // namespace
