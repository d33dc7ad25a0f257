// One script drives a whole session: the peer program runs on the script display and starts the
// calculator (and a program with a timer) with WinExec into its session and display; the script
// types into the calculator, answers its message box, ticks the other program's timer, and its
// dump lists every program's windows.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/TemporaryFolder.h"

extern char** environ;

namespace {

// The script's standard output, and its errors after a line "--- errors".
std::string runUnderScript(const std::string& folder, const std::string& script,
                           const std::string& commandLine) {
  std::string scriptPath = folder + "/drive.script";
  std::ofstream(scriptPath) << script;
  std::string command = "SUMORA_ROOT='" + folder + "/root' XDG_RUNTIME_DIR='" + folder +
                        "' SUMORA_NO_PROGMAN=1 SUMORA_DISPLAY=script:'" + scriptPath + "' " +
                        SUMORA_SESSION_PEER_PROGRAM + " " + commandLine + " 2>'" + folder + "/errors'";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  int status = pclose(pipe);
  std::ifstream errors(folder + "/errors");
  output += "--- exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + " errors\n";
  output.append(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
  return output;
}

std::string runInFolder(const std::string& script, const std::string& commandLine) {
  TemporaryFolder folder("sumora-scripted");
  return runUnderScript(folder.path(), script, commandLine);
}

TEST(ScriptedSession, TheDumpShowsWhatAnotherProgramTypedIntoTheCalculator) {
  std::string dump = runInFolder("dump\n", std::string("drive ") + SUMORA_SESSION_CALCULATOR);
  ASSERT_NE(dump.find("\"windows\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"program\":\"sumora\",\"class\":\"Sumora\",\"caption\":\"Maevo's Sumora\""),
            std::string::npos)
      << dump;
  // The entry line shows the result; the tape the entries and the total.
  EXPECT_NE(dump.find("\"class\":\"Static\",\"id\":0,\"text\":\"5\""), std::string::npos) << dump;
  for (const char* run : {"{\"text\":\"2\"", "{\"text\":\" +\"", "{\"text\":\"3\"", "{\"text\":\" =\"",
                          "{\"text\":\"5\"", "{\"text\":\" T\""})
    EXPECT_NE(dump.find(run), std::string::npos) << run;
}

// A box that another program opens is kept open by `answer hold` for the dump, and the next
// answer ends it there.
TEST(ScriptedSession, AHeldBoxOfAnotherProgramIsDumpedAndEndedByTheNextAnswer) {
  std::string output = runInFolder("type 7*6=\nanswer hold\nmenu File/Exit\ndump\nanswer Cancel\ndump\n",
                                   std::string("start ") + SUMORA_SESSION_CALCULATOR);
  size_t firstEnd = output.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << output;
  std::string held = output.substr(0, firstEnd);
  std::string after = output.substr(firstEnd + 1, output.find('\n', firstEnd + 1) - firstEnd - 1);
  const std::string box = "\"class\":\"#32770\",\"caption\":\"Confirmation\"";
  EXPECT_NE(held.find(box), std::string::npos) << held;
  EXPECT_EQ(after.find(box), std::string::npos) << after;
  EXPECT_NE(after.find("\"text\":\"Do you want to save the current tape before proceeding?\",\"caption\":"
                       "\"Confirmation\",\"style\":35,\"answer\":\"Cancel\""),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("\"program\":\"sumora\",\"class\":\"Sumora\""), std::string::npos) << after;
  EXPECT_NE(output.find("--- exit 0 errors"), std::string::npos) << output;
}

// The later instance skips RegisterClass, as the program does when hPrevInstance is set, and
// still makes its window with the class the earlier one registered; each computes on its own.
TEST(ScriptedSession, ALaterInstanceOfTheCalculatorUsesTheClassOfTheEarlierOne) {
  std::string output = runInFolder("type 4*5=\ndump\n", std::string("twice ") + SUMORA_SESSION_CALCULATOR);
  std::string dump = output.substr(0, output.find("--- exit"));
  std::string window = "\"program\":\"sumora\",\"class\":\"Sumora\",\"caption\":\"Maevo's Sumora\"";
  size_t first = dump.find(window);
  ASSERT_NE(first, std::string::npos) << output;
  EXPECT_NE(dump.find(window, first + 1), std::string::npos) << output;
  EXPECT_NE(dump.find("\"class\":\"Static\",\"id\":0,\"text\":\"5\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"class\":\"Static\",\"id\":0,\"text\":\"20\""), std::string::npos) << dump;
  EXPECT_NE(output.find("--- exit 0 errors"), std::string::npos) << output;
}

// The calculator is started last, so it is the session's active window: the script's keys,
// menu and answer go to it although another program reads the script.
TEST(ScriptedSession, TheScriptTypesIntoAndAnswersAnotherProgramOnTheSessionsClock) {
  std::string output = runInFolder(
      "type 7*6=\n"
      "key Enter\n"
      "answer Cancel\n"
      "menu File/Exit\n"
      "click Nowhere\n"
      "wait 100\n"
      "wait 100\n"
      "wait 250\n"
      "dump\n",
      std::string("start ticker ") + SUMORA_SESSION_CALCULATOR);
  size_t errors = output.find("--- exit");
  ASSERT_NE(errors, std::string::npos) << output;
  std::string dump = output.substr(0, errors);
  // Typed and answered in the calculator: 42 on its entry line and its tape; asked whether to
  // save the tape before it ends, it was told Cancel and is still there.
  EXPECT_NE(dump.find("\"program\":\"sumora\",\"class\":\"Sumora\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"class\":\"Static\",\"id\":0,\"text\":\"42\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("{\"text\":\"42\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"text\":\"Do you want to save the current tape before proceeding?\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\"answer\":\"Cancel\""), std::string::npos) << dump;
  // The other program's timer ran by the script's clock: one tick a wait, and its
  // GetCurrentTime agrees with the waits.
  EXPECT_NE(dump.find("\"caption\":\"ticks 3 after 450\""), std::string::npos) << dump;
  // A line the calculator could not carry out is reported at the script's line, and fails the run.
  std::string tail = output.substr(errors);
  EXPECT_NE(tail.find("--- exit 2 errors"), std::string::npos) << tail;
  EXPECT_NE(tail.find("drive.script:5: click: no control \"Nowhere\" in the active window"),
            std::string::npos)
      << tail;
}

}  // namespace
