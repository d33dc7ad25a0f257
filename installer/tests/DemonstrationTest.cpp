// The demonstration as a user meets it: the installed calculator started as a program of its own
// in the installer's session, driven through its 30 steps by Next and by the three-second ticks,
// what each step did to the calculator read from the session's dump, and the user's settings file
// as it was however the demonstration ended: at its end, by Stop Demo, or by a killed installer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "installer/tests/DemonstrationRun.h"

extern char** environ;

namespace installertest {
namespace {

using blackbox::Box;
using blackbox::Screen;

const std::string installedCalculator = "drive_c/SUMORA/sumora.exe";
constexpr char demoCaption[] = "Maevo's Sumora Demonstration";

// The steps that the tick of the step before plays; Next plays the others.
const std::set<int> tickSteps{1, 2, 8, 9, 17, 24, 25};

// Script lines that play the steps first..last as a user who waits for the ticks and presses Next
// for the rest, with a dump after each step named in dumpAfter.
std::string playSteps(int first, int last, const std::set<int>& dumpAfter = {}) {
  std::string lines;
  for (int step = first; step <= last; ++step) {
    lines += tickSteps.count(step) ? "wait 3000\n" : "click #101\n";
    if (dumpAfter.count(step)) lines += "dump\n";
  }
  return lines;
}

std::vector<std::string> lastLines(const std::vector<std::string>& tape, size_t count) {
  return {tape.end() - static_cast<long>(std::min(count, tape.size())), tape.end()};
}

std::vector<int> selectedLines(const Screen& screen) {
  std::vector<int> lines;
  for (size_t i = 0; i < screen.selected.size(); ++i)
    if (screen.selected[i]) lines.push_back(static_cast<int>(i));
  return lines;
}

// A process that does nothing but own a display for a program started beside it; it ends when
// the test says or with the test.
struct DisplayOwner {
  DisplayOwner() {
    char sleepPath[] = "/bin/sleep", seconds[] = "60";
    char* arguments[] = {sleepPath, seconds, nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, sleepPath, &files, nullptr, arguments, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~DisplayOwner() { end(); }
  void end() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  pid_t pid = -1;
};

class DemonstrationTest : public DemonstrationRun {
 protected:
  void SetUp() override {
    DemonstrationRun::SetUp();
    writeDistribution();
    // Installed, the demonstration declined; the folder question, the program manager's absence.
    runExpecting("answer OK\nanswer OK\nanswer No\nclick #102\nclick #1\ndump\n", 1);
    ASSERT_TRUE(exists(installedCalculator));
  }
};

TEST_F(DemonstrationTest, EveryStepDrivesTheCalculatorAndTheEndPutsTheUsersFileBack) {
  for (bool userHadSettings : {true, false}) {
    SCOPED_TRACE(userHadSettings ? "with a settings file of the user's" : "without one");
    giveUserSettings(userHadSettings);
    const std::set<int> looked{4, 5, 6, 7, 10, 11, 13, 14, 19, 22, 29};
    const std::vector<Screen> screens =
        runExpecting("click #105\n" + playSteps(0, 29, looked) + "click #2\ndump\n", looked.size() + 1);
    std::map<int, Screen> after;
    size_t at = 0;
    for (int step : looked) after[step] = screens[at++];

    // The calculator runs on the demonstration's settings: at the screen's corner, no
    // trigonometry bar; by step 4 the number pad and the four other bars are gone too.
    EXPECT_EQ(after[4].x, 0);
    EXPECT_EQ(after[4].y, 0);
    EXPECT_EQ(after[4].bars, std::vector<std::string>{});
    EXPECT_EQ(lastLines(after[4].tape, 5), (std::vector<std::string>{"5 +", "1 +", "3 +", "6 =", "15 T"}));
    EXPECT_EQ(lastLines(after[5].tape, 2), (std::vector<std::string>{"25 =", "2 T"}));
    // As small as it goes: the entry line alone; then the tape at its height again.
    EXPECT_TRUE(after[6].tape.empty());
    EXPECT_LT(after[6].height, after[5].height);
    EXPECT_EQ(after[7].height, after[5].height);
    EXPECT_EQ(after[7].tape, after[5].tape);
    // Lines 8 to 10 alone are selected through the focus that Tab put into the tape, and used.
    EXPECT_EQ(selectedLines(after[10]), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(lastLines(after[11].tape, 4), (std::vector<std::string>{"3 +", "7 -", "25 =", "-15 T"}));
    EXPECT_EQ(after[13].entry, "11.666666666667");
    EXPECT_EQ(after[14].entry, "11.67");
    EXPECT_EQ(after[14].tape[0], "5.00 +");
    EXPECT_EQ(after[19].bars, (std::vector<std::string>{"Ave", "Loan"}));
    // The loan's payment: 20000 at 8 % over 5 years.
    EXPECT_EQ(lastLines(after[22].tape, 4),
              (std::vector<std::string>{"20,000.00 P", "8.00 %", "5.00 =", "405.53 T"}));
    EXPECT_EQ(after[22].entry, "405.53");

    const blackbox::Json* dialog = after[29].dialog(demoCaption);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ((*Screen::control(*dialog, 102))["text"].text,
              "Thank you for your time.  Demonstration complete.");
    EXPECT_FALSE((*Screen::control(*dialog, 101))["enabled"].boolean);
    // Stop Demo ends it: the calculator closed without a question, the dialog gone.
    EXPECT_FALSE(screens.back().found);
    EXPECT_EQ(screens.back().dialog(demoCaption), nullptr);
    EXPECT_EQ(boxesOf(screens), std::vector<Box>{});
    expectUserSettingsBack(userHadSettings);
  }
}

TEST_F(DemonstrationTest, StopDemoInTheMiddleClosesTheCalculatorAndPutsTheUsersFileBack) {
  for (bool userHadSettings : {true, false}) {
    SCOPED_TRACE(userHadSettings ? "with a settings file of the user's" : "without one");
    giveUserSettings(userHadSettings);
    const std::vector<Screen> screens =
        runExpecting("click #105\n" + playSteps(0, 12, {12}) + "click #2\ndump\n", 2);
    EXPECT_TRUE(screens[0].found);
    EXPECT_EQ(screens[0].bars, std::vector<std::string>{"Ave"});
    EXPECT_FALSE(screens[1].found);
    EXPECT_EQ(screens[1].dialog(demoCaption), nullptr);
    EXPECT_EQ(boxesOf(screens), std::vector<Box>{});
    expectUserSettingsBack(userHadSettings);
  }
}

// Killed at a step, the installer leaves the user's file aside and the demonstration's in its
// place; the next start of either program puts the user's file back.
TEST_F(DemonstrationTest, AfterTheInstallerIsKilledAtAStepTheNextStartOfEitherProgramRestores) {
  struct Case {
    bool userHadSettings;
    bool calculatorStartsNext;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.userHadSettings ? "user's file" : "no user's file") + ", then " +
                 (c.calculatorStartsNext ? "the calculator" : "the installer"));
    giveUserSettings(c.userHadSettings);
    program = root + "/floppy/INSTALL.EXE";
    ASSERT_TRUE(runner.startScripted());
    runner.feed("click #105\n" + playSteps(0, 5) + "dump\n");
    ASSERT_TRUE(runner.awaitDumps(1));
    // In the middle: the calculator shows what step 5 typed, the user's file waits aside.
    bool calculatorShown = false;
    for (const blackbox::Json& window : runner.dumps()[0]["windows"].items)
      calculatorShown = calculatorShown || window["class"].text == "Sumora";
    EXPECT_TRUE(calculatorShown);
    EXPECT_EQ(exists("drive_c/WINDOWS/sruser.ini"), c.userHadSettings);
    EXPECT_TRUE(exists("drive_c/WINDOWS/srdemo.ini"));
    runner.killHard();
    // The calculator shared the killed program's display and ends with it.
    EXPECT_TRUE(runner.awaitEnd());
    if (c.calculatorStartsNext) {
      runInstaller("dump\n", root + "/" + installedCalculator);
      EXPECT_EQ(exitCode, 0) << errors;
    } else {
      runExpecting("dump\n", 1);
    }
    expectUserSettingsBack(c.userHadSettings);
  }
}

// A calculator of the user's that already runs in the session is not taken over.
TEST_F(DemonstrationTest, ARunningCalculatorIsNotTakenOver) {
  giveUserSettings(true);
  const std::string session = "demo-running-" + std::to_string(getpid());
  // The calculator runs on the display of a process of the test's until that process goes.
  DisplayOwner owner;
  ASSERT_GT(owner.pid, 0);
  ProgramRun calculator(root + "/" + installedCalculator);
  calculator.environment = environment;
  ASSERT_TRUE(calculator.startBeside(owner.pid, session));

  ASSERT_TRUE(runner.startScripted(session));
  // The installer looks once the calculator's window is known in the session.
  bool calculatorKnown = false;
  for (int tries = 0; tries < 200 && !calculatorKnown; ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait lets the installer read what the session told it meanwhile.
    runner.feed("wait 50\ndump\n");
    ASSERT_TRUE(runner.awaitDumps(runner.dumps().size() + 1));
    for (const blackbox::Json& window : runner.dumps().back()["windows"].items)
      calculatorKnown = calculatorKnown || window["class"].text == "Sumora";
  }
  ASSERT_TRUE(calculatorKnown);
  runner.feed("click #105\ndump\n");
  runner.endScript();
  EXPECT_TRUE(runner.awaitEnd());
  EXPECT_EQ(runner.exitCode(), 0);
  const blackbox::Json& boxes = runner.dumps().back()["messageBoxes"];
  ASSERT_EQ(boxes.items.size(), 1u);
  EXPECT_EQ(boxes[0]["text"].text, "You must first close any Sumoras you have running!");
  EXPECT_EQ(boxes[0]["caption"].text, "Sumora");
  EXPECT_EQ(boxes[0]["style"].integer(), OK_EXCLAMATION);
  // Nothing was moved or written.
  EXPECT_EQ(readFile("drive_c/WINDOWS/sumora.ini"), userSettings);
  EXPECT_FALSE(exists("drive_c/WINDOWS/sruser.ini"));
  EXPECT_FALSE(exists("drive_c/WINDOWS/srdemo.ini"));

  owner.end();
  EXPECT_EQ(calculator.waitForExit(), 0);
}

}  // namespace
}  // namespace installertest
