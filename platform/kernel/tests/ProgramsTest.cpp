/*
 * Tests starting programs from DOS command lines, the error codes for those that cannot start, the
 * check for running tasks, and the splitting of a line into words. The programs started are shell
 * scripts that write their arguments to a file in the test's root. A test waits for them to end
 * before it reads that file, as it may be incomplete until then.
 */
#include "platform/kernel/Programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include "TempRoot.h"
#include "windows.h"

namespace {

class StartingPrograms : public TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    // Writes its arguments, one a line, and proves that it saw the environment.
    writeFile("drive_c/Tools/showargs",
              "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$SUMORA_ROOT/args.txt\"\n");
    chmod(at("drive_c/Tools/showargs").c_str(), 0755);
  }
};

TEST_F(StartingPrograms, PassesArgumentsLiterallyWithoutAShell) {
  // The DOS name finds the Linux file "showargs" although the case differs and the file has no
  // extension. A result above 31 means success in Windows. The characters special to a shell must
  // arrive unchanged, and the quoted pair of words as one argument.
  ASSERT_EQ(WinExec("c:\\tools\\SHOWARGS.EXE plain  a;b $(x) `id` \"q r\" x>y | * \"\" C:\\A\\B", SW_SHOW),
            33u);
  ASSERT_TRUE(platform::waitForStartedPrograms(30000));
  EXPECT_EQ(readFile("args.txt"), "[plain]\n[a;b]\n[$(x)]\n[`id`]\n[q r]\n[x>y]\n[|]\n[*]\n[]\n[C:\\A\\B]\n");
  // Reaped: no child is left, not even a zombie.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(StartingPrograms, QuotedProgramNamesAndNamesFromTheWindowsDirectory) {
  writeFile("drive_c/My Tools/show args", readFile("drive_c/Tools/showargs"));
  chmod(at("drive_c/My Tools/show args").c_str(), 0755);
  ASSERT_EQ(WinExec("\"C:\\My Tools\\Show Args.exe\" one", SW_SHOWNORMAL), 33u);
  ASSERT_TRUE(platform::waitForStartedPrograms(30000));
  EXPECT_EQ(readFile("args.txt"), "[one]\n");

  writeFile("drive_c/WINDOWS/notes", readFile("drive_c/Tools/showargs"));
  chmod(at("drive_c/WINDOWS/notes").c_str(), 0755);
  // A name without a folder is found in the Windows directory.
  ASSERT_EQ(WinExec("NOTES.EXE two", SW_SHOW), 33u);
  ASSERT_TRUE(platform::waitForStartedPrograms(30000));
  EXPECT_EQ(readFile("args.txt"), "[two]\n");
}

TEST_F(StartingPrograms, AProgramCopiedUnderAnExeNameCanBeStarted) {
  std::string program = readFile("drive_c/Tools/showargs");
  // The copy is made without setting any permission, yet it must start. The file is closed before
  // that, so that all of its bytes are written.
  FILE* copy = DosOpen("C:\\Tools\\COPY.EXE", "wb");
  ASSERT_NE(copy, nullptr);
  fwrite(program.data(), 1, program.size(), copy);
  fclose(copy);
  ASSERT_EQ(WinExec("C:\\Tools\\copy.exe copied", SW_SHOW), 33u);
  ASSERT_TRUE(platform::waitForStartedPrograms(30000));
  EXPECT_EQ(readFile("args.txt"), "[copied]\n");
}

TEST_F(StartingPrograms, ReportsWindowsErrorCodes) {
  writeFile("drive_c/Tools/plain.txt", "no program\n");
  writeFile("drive_c/Tools/noshebang", "echo hi\n");
  chmod(at("drive_c/Tools/noshebang").c_str(), 0755);
  // The codes are those of Windows: 2 for a file not found, 3 for a path not found, 11 for a file
  // that is no valid program. An unknown drive counts as a missing path, and an empty line as a
  // missing file.
  struct Case {
    LPCSTR commandLine;
    UINT expected;
  } cases[] = {
      {"C:\\Tools\\missing.exe", 2},
      {"missing.exe", 2},
      {"C:\\NoSuch\\missing.exe", 3},
      {"Q:\\missing.exe", 3},
      {"", 2},
      {"C:\\Tools\\plain.txt", 11},  // not executable
      {"C:\\Tools\\noshebang", 11},  // executable but of no format
      {"C:\\Tools", 11},             // a folder
  };
  for (const Case& c : cases) EXPECT_EQ(WinExec(c.commandLine, SW_SHOW), c.expected) << c.commandLine;
  EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2u);
}

// A task runs while its process does; one that has ended is no task even before its parent
// reaps it (a demonstration killed in the middle is recognised as gone at once).
TEST(Tasks, AProcessIsATaskUntilItEndsReapedOrNot) {
  EXPECT_TRUE(IsTask(GetCurrentTask()));
  EXPECT_FALSE(IsTask(0));
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  siginfo_t info{};
  // Waits for the end without reaping it.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  // The ended child still holds its process id here, so checking that the id exists would not be
  // enough.
  EXPECT_FALSE(IsTask(static_cast<HTASK>(child)));
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(IsTask(static_cast<HTASK>(child)));
}

TEST(CommandLine, SplitsAtBlanksAndGroupsInQuotes) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(platform::splitCommandLine("  a\tb  "), (Words{"a", "b"}));
  // Quotes group characters but do not end a word: a quoted "a b" followed directly by c gives one
  // word, "a bc". An empty pair gives an empty word.
  EXPECT_EQ(platform::splitCommandLine("\"a b\"c \"\" d\"e f\""), (Words{"a bc", "", "de f"}));
  EXPECT_EQ(platform::splitCommandLine("\"unclosed quote"), (Words{"unclosed quote"}));
  // A backslash is an ordinary character, so a folder name may end in one without joining the next
  // word.
  EXPECT_EQ(platform::splitCommandLine("C:\\A\\ \\"), (Words{"C:\\A\\", "\\"}));
  EXPECT_EQ(platform::splitCommandLine(""), Words{});
}

}  // namespace
