// A program killed at any moment while it saves its tape and its settings: whatever the moment,
// each file is either the old whole file or the new whole file, and the temporary files that the
// killed saves leave are gone after the next program's save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "calculator/tape/tests/TapeFixture.h"

namespace tapetest {
namespace {

constexpr int kKills = 300;
constexpr const char* kTape = "WINDOWS/TAPE.SR";
constexpr const char* kSettings = "WINDOWS/sumora.ini";

class TapeCrashTest : public TapeFixture {
 protected:
  // The two contents the program saves in turn: a short tape with one set of settings, a long
  // one with another, so that every save changes every file.
  void fill(bool longOne) {
    tape->clear();
    for (int i = 0; i < (longOne ? 140 : 3); ++i) add(longOne ? 1000 + i : i, '+');
    tape->setVisibleLines(longOne ? 12 : 8);
    tape->setExitStyle(longOne ? Tape::SaveTape : Tape::AskAboutSaving);
  }
  void saveBoth() {
    ASSERT_EQ(tape->save(), 1);
    tape->writeSettings();
  }

  std::string read(const char* underDriveC) const {
    std::ifstream in(linuxPath(underDriveC), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Names in the Windows directory other than the files the program keeps there.
  std::set<std::string> leftovers() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(linuxPath("WINDOWS"))) {
      const std::string name = entry.path().filename().string();
      if (name != "TAPE.SR" && name != "sumora.ini" && name != "win.ini") names.insert(name);
    }
    return names;
  }

  // A program of its own that saves both contents in turn until it is killed.
  pid_t startSaving() {
    const pid_t child = fork();
    if (child == 0) {
      for (bool longOne = true;; longOne = !longOne) {
        fill(longOne);
        tape->save();
        tape->writeSettings();
      }
    }
    return child;
  }
};

TEST_F(TapeCrashTest, EveryFileIsTheOldOrTheNewOneWhereverTheProgramIsKilled) {
  tape->file().setName("C:\\WINDOWS\\TAPE.SR");
  // Each file's every whole state: each settings key is written on its own, so the settings
  // file passes through every mix of the two.
  std::set<std::string> tapes, settings;
  for (bool longOne : {true, false, true, false}) {
    fill(longOne);
    saveBoth();
    tapes.insert(read(kTape));
    settings.insert(read(kSettings));
    tape->setExitStyle(longOne ? Tape::AskAboutSaving : Tape::SaveTape);
    tape->writeSettings();
    settings.insert(read(kSettings));
  }
  ASSERT_EQ(tapes.size(), 2u);
  ASSERT_EQ(settings.size(), 4u);

  std::mt19937 random(18);
  std::uniform_int_distribution<int> moment(0, 4000);
  int unfinished = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = startSaving();
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the program ended by itself";
    ASSERT_EQ(tapes.count(read(kTape)), 1u) << "a torn tape file after kill " << kill;
    ASSERT_EQ(settings.count(read(kSettings)), 1u) << "a torn settings file after kill " << kill;
    unfinished += leftovers().empty() ? 0 : 1;
  }
  // Some of the kills came in the middle of a save (what is left is the proof), none elsewhere.
  EXPECT_GT(unfinished, 0);
  for (const std::string& name : leftovers())
    EXPECT_TRUE(name.rfind(".TAPE.SR.", 0) == 0 || name.rfind(".sumora.ini.", 0) == 0) << name;

  // The next program, started a while after the last kill, saves both contents (a settings key
  // that keeps its value is not written): nothing is left over.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const pid_t next = fork();
  if (next == 0) {
    bool saved = true;
    for (bool longOne : {true, false}) {
      fill(longOne);
      saved = tape->save() == 1 && saved;
      tape->writeSettings();
    }
    _exit(saved ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(leftovers(), std::set<std::string>{});
  EXPECT_EQ(tapes.count(read(kTape)), 1u);
  EXPECT_EQ(settings.count(read(kSettings)), 1u);
}

}  // namespace
}  // namespace tapetest
