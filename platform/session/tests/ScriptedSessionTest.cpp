// One script drives a whole session: the peer program runs on the script display, starts the
// calculator with WinExec into its session and display, types into it by posted WM_CHAR, and
// the script's dump lists the calculator's windows too.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ftw.h>
#include <cstdio>
#include <fstream>
#include <string>

extern char** environ;

namespace {

std::string runUnderScript(const std::string& folder, const std::string& script,
                           const std::string& commandLine) {
  std::string scriptPath = folder + "/drive.script";
  std::ofstream(scriptPath) << script;
  std::string command = "SUMORA_ROOT='" + folder + "/root' XDG_RUNTIME_DIR='" + folder +
                        "' SUMORA_NO_PROGMAN=1 SUMORA_DISPLAY=script:'" + scriptPath + "' " +
                        SUMORA_SESSION_PEER_PROGRAM + " " + commandLine;
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

TEST(ScriptedSession, TheDumpShowsWhatAnotherProgramTypedIntoTheCalculator) {
  char pattern[] = "/tmp/sumora-scripted-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string folder = pattern;
  std::string dump = runUnderScript(folder, "dump\n", std::string("drive ") + SUMORA_SESSION_CALCULATOR);
  nftw(
      folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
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

}  // namespace
