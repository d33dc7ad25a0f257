// The calculator's clipboard on a real X server, exchanged with xclip: copied tape lines and
// the entry read back as text and RTF, also once the calculator has gone (the session holds
// them), another client's text (UTF-8, thousands separators, a euro sign, five megabytes) pasted
// onto the tape once the calculator is activated again, five megabytes copied in the session
// read by xclip, two calculators exchanging what they copy (in one session and in two), and a
// holder that never answers, which leaves the calculator working.
#include <gmock/gmock.h>

#include "platform/display/x11/tests/DesktopProgram.h"
#include "testing/TemporaryFolder.h"

#include <signal.h>
#include <algorithm>

#include <fstream>
#include <thread>

#ifdef SUMORA_X11_TEST_SUMORA

namespace platform::x11::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kCaption = "Maevo's Sumora";
constexpr int kPasteItem = 33;

class CalculatorClipboardOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = XvfbServer::start({}, &error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override { program_.reset(); }

  // In a session of its own unless one is named.
  void launch(const std::string& session = "") {
    program_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_SUMORA);
    // Separators as in an English locale, whatever this machine's is.
    program_->writeRootFile("drive_c/WINDOWS/win.ini", "[Intl]\r\nsThousand=,\r\nsDecimal=.\r\n");
    ASSERT_TRUE(session.empty() ? program_->start() : program_->startInSession(session));
    main_ = program_->waitForWindow(kCaption);
    ASSERT_NE(main_, 0u) << "the calculator's window never appeared";
    ASSERT_TRUE(program_->waitForFocus(main_)) << "the calculator's window never got the focus";
  }

  Json calculatorUntil(const std::function<bool(const Json&)>& condition) {
    return program_->windowUntil("Sumora", condition);
  }

  void type(const std::vector<std::string>& keys) {
    std::vector<std::string> command = {"key", "--delay", "80"};
    command.insert(command.end(), keys.begin(), keys.end());
    ASSERT_EQ(program_->xdotool(command), 0);
  }

  // What xclip reads once it differs from what it read before (the calculator takes a moment
  // to carry out the keys that copied).
  std::string xclipReadsNew(const std::string& before) {
    std::string now;
    for (int attempt = 0; attempt < 100 && (now = xclipReads()) == before; ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return now;
  }

  std::string xclipReads(const std::string& target = "") {
    std::vector<std::string> command = {"xclip", "-selection", "clipboard", "-o"};
    if (!target.empty()) command.insert(command.end(), {"-t", target});
    std::string output;
    server_->run(command, &output);
    return output;
  }

  void xclipHolds(const std::string& bytes) {
    const std::string file = folder_ + "/input";
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_EQ(server_->run({"xclip", "-selection", "clipboard", "-i", file}), 0);
    waitForNewHolder();
  }

  void waitForNewHolder() {
    const Atom clipboard = XInternAtom(program_->x(), "CLIPBOARD", False);
    for (int i = 0; i < 500; ++i) {
      const ::Window holder = XGetSelectionOwner(program_->x(), clipboard);
      if (holder != None && holder != lastHolder_) {
        lastHolder_ = holder;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "no new holder of the clipboard";
  }

  // The focus goes to another window and comes back, as when the user switches programs.
  void activateAgain() {
    ::Display* x = program_->x();
    if (!other_) {
      other_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 600, 0, 100, 100, 0, 0, 0);
      XMapWindow(x, other_);
      XSync(x, False);
      ASSERT_TRUE(program_->waitUntilViewable(other_));
    }
    ASSERT_EQ(program_->xdotool({"windowfocus", "--sync", std::to_string(other_)}), 0);
    calculatorUntil([](const Json& c) { return !c["active"].boolean; });
    ASSERT_EQ(program_->xdotool({"windowfocus", "--sync", std::to_string(main_)}), 0);
    calculatorUntil([](const Json& c) { return c["active"].boolean; });
  }

  int shownCalculators() {
    std::string found;
    server_->run({"xdotool", "search", "--onlyvisible", "--name", "^Maevo's Sumora$"}, &found);
    return static_cast<int>(std::count(found.begin(), found.end(), '\n'));
  }

  static size_t selectedLines(const Json& calculator) {
    size_t count = 0;
    for (const Json& child : calculator["children"].items)
      for (const Json& item : child["items"].items) count += item["selected"].boolean;
    return count;
  }

  static bool pasteGrayed(const Json& calculator) {
    const Json* item = menuItem(calculator, kPasteItem);
    return !item || (*item)["grayed"].boolean;
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<DesktopProgram> program_;
  // Files handed to xclip.
  TemporaryFolder scratch_{"sumora-xclip"};
  const std::string& folder_ = scratch_.path();
  ::Window main_ = 0;
  ::Window other_ = 0;
  ::Window lastHolder_ = 0;
};

TEST_F(CalculatorClipboardOnTheDesktop, CopiedLinesAndTheEntryAreReadAsTextAndRtf) {
  launch();
  ASSERT_EQ(program_->xdotool({"type", "--delay", "40", "1234.5+3="}), 0);
  calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  type({"alt+e", "a"});  // Select All
  ASSERT_EQ(selectedLines(calculatorUntil([](const Json& c) { return selectedLines(c) == 3; })), 3u);
  type({"ctrl+Insert"});  // Copy
  EXPECT_EQ(xclipReadsNew(""), "1,234.5\t +\n3\t =\n1,237.5\t T\n");
  EXPECT_EQ(xclipReads("text/rtf"),
            "{\\rtf1\\ansi \\tqr\\tx2160\\tqc\\tx2520 \\tab 1,234.5\\tab  +\\line \\tab 3\\tab  =\\line "
            "\\tab 1,237.5\\tab  T\\par }");

  type({"alt+Insert"});  // Copy Entry: the entry line's text, without RTF
  EXPECT_EQ(xclipReadsNew("1,234.5\t +\n3\t =\n1,237.5\t T\n"), "1237.5");
  EXPECT_EQ(xclipReads("text/rtf"), "");
  server_->saveScreenshot(screenshotFolder() + "/clipboard-copied.png");
}

TEST_F(CalculatorClipboardOnTheDesktop, WhatTheCalculatorCopiedOutlivesIt) {
  launch();
  ASSERT_EQ(program_->xdotool({"type", "--delay", "40", "7+8="}), 0);
  calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  type({"alt+e", "a"});
  calculatorUntil([](const Json& c) { return selectedLines(c) == 3; });
  type({"ctrl+Insert"});
  ASSERT_EQ(xclipReadsNew(""), "7\t +\n8\t =\n15\t T\n");
  ASSERT_EQ(kill(program_->pid(), SIGTERM), 0);
  ASSERT_NE(program_->waitForExit(), -1);
  // Longer than a session without programs lasts: the session stays for its clipboard.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(xclipReads(), "7\t +\n8\t =\n15\t T\n");
  EXPECT_EQ(xclipReads("text/rtf"),
            "{\\rtf1\\ansi \\tqr\\tx2160\\tqc\\tx2520 \\tab 7\\tab  +\\line \\tab 8\\tab  =\\line "
            "\\tab 15\\tab  T\\par }");
}

TEST_F(CalculatorClipboardOnTheDesktop, FiveMegabytesCopiedInTheSessionAreReadByIncr) {
  // A program of the session copies and ends at once; the session answers for it.
  DesktopProgram copier(*server_, SUMORA_X11_TEST_PEER);
  ASSERT_TRUE(copier.startInSession("x11-big-copy-" + std::to_string(getpid()), {"copy", "5242880"}));
  ASSERT_EQ(copier.waitForExit(), 0);
  EXPECT_EQ(xclipReads(), std::string(5u << 20, 'x') + "\n42.25");
  EXPECT_EQ(xclipReads("text/rtf"), "{\\rtf1 42.25}");
}

TEST_F(CalculatorClipboardOnTheDesktop, AnotherClientsTextIsPastedAfterActivation) {
  launch();
  EXPECT_TRUE(pasteGrayed(calculatorUntil([](const Json&) { return true; })));
  // UTF-8 from another program: words, a euro sign, thousands separators, LF line ends.
  xclipHolds("Total: €1,234.50\n\n2,000 – net\n");
  activateAgain();
  Json calculator = calculatorUntil([](const Json& c) { return !pasteGrayed(c); });
  ASSERT_FALSE(pasteGrayed(calculator)) << "the paste items did not follow the desktop's clipboard";
  type({"shift+Insert"});
  calculator = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  // Numbers without an operator after them are entered as with '='.
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("1,234.5 =", "", "2,000 ="));
}

TEST_F(CalculatorClipboardOnTheDesktop, AnotherClientsCopyReplacesWhatTheCalculatorCopied) {
  launch();
  ASSERT_EQ(program_->xdotool({"type", "--delay", "40", "7+8="}), 0);
  calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  type({"alt+Insert"});  // Copy Entry: "15"
  ASSERT_EQ(xclipReadsNew(""), "15");
  // The session holds the clipboard now; xclip takes it from the session.
  lastHolder_ = XGetSelectionOwner(program_->x(), XInternAtom(program_->x(), "CLIPBOARD", False));
  xclipHolds("2,000.5\n");
  activateAgain();
  type({"shift+Insert"});
  Json calculator = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 5; });
  // After the total the tape leaves its blank line; what is pasted is xclip's, not the "15".
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("7 +", "8 =", "15 T", "", "2,000.5 ="));
}

TEST_F(CalculatorClipboardOnTheDesktop, FiveMegabytesArePastedWhole) {
  launch();
  // The one number stands at the very end, so the text must arrive whole for it to be seen.
  xclipHolds(std::string(5u << 20, ' ') + "\n42.25\n");
  activateAgain();
  calculatorUntil([](const Json& c) { return !pasteGrayed(c); });
  type({"shift+Insert"});
  Json calculator = calculatorUntil([](const Json& c) { return !tapeLinesOf(c).empty(); });
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("42.25 ="));
}

TEST_F(CalculatorClipboardOnTheDesktop, TwoCalculatorsOnOneDesktopPasteWhatTheOtherCopied) {
  launch();
  ASSERT_EQ(program_->xdotool({"type", "--delay", "40", "12+30="}), 0);
  calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  type({"alt+e", "a"});
  calculatorUntil([](const Json& c) { return selectedLines(c) == 3; });
  type({"ctrl+Insert"});
  ASSERT_EQ(xclipReadsNew(""), "12\t +\n30\t =\n42\t T\n");

  // A second calculator with a root of its own starts while the first holds the clipboard; it
  // is asked for a dump only once its window shows beside the first one's.
  std::unique_ptr<DesktopProgram> first = std::move(program_);
  program_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_SUMORA);
  ASSERT_TRUE(program_->start());
  for (int attempt = 0; attempt < 300 && shownCalculators() < 2; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(shownCalculators(), 2);
  Json second = calculatorUntil([](const Json& c) { return c["active"].boolean && !pasteGrayed(c); });
  ASSERT_FALSE(pasteGrayed(second));
  type({"shift+Insert"});
  second = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  EXPECT_THAT(tapeLinesOf(second), ElementsAre("12 +", "30 =", "42 T"));
  program_.reset();
  first.reset();
}

TEST_F(CalculatorClipboardOnTheDesktop, WhatAnotherProgramOfTheSessionCopiedIsPastedAfterActivation) {
  const std::string session = "x11-clipboard-" + std::to_string(getpid());
  launch(session);
  EXPECT_TRUE(pasteGrayed(calculatorUntil([](const Json&) { return true; })));
  DesktopProgram copier(*server_, SUMORA_X11_TEST_PEER);
  ASSERT_TRUE(copier.startInSession(session, {"copy", "3"}));
  ASSERT_EQ(copier.waitForExit(), 0);
  activateAgain();
  Json calculator = calculatorUntil([](const Json& c) { return !pasteGrayed(c); });
  ASSERT_FALSE(pasteGrayed(calculator)) << "the paste items did not follow the session's clipboard";
  type({"shift+Insert"});
  calculator = calculatorUntil([](const Json& c) { return !tapeLinesOf(c).empty(); });
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("42.25 ="));
}

TEST_F(CalculatorClipboardOnTheDesktop, TwoCalculatorsInOneSessionPasteWhatTheOtherCopied) {
  const std::string session = "x11-clipboard-" + std::to_string(getpid());
  launch(session);
  ASSERT_EQ(program_->xdotool({"type", "--delay", "40", "1234.5"}), 0);
  calculatorUntil([](const Json& c) { return entryLineOf(c) == "1,234.5"; });
  type({"alt+Insert"});  // Copy Entry
  ASSERT_EQ(xclipReadsNew(""), "1234.5");

  // The second start of the same program is a later instance of the first: it creates its window
  // with the class the first one registered.
  std::unique_ptr<DesktopProgram> first = std::move(program_);
  program_ = std::make_unique<DesktopProgram>(*server_, SUMORA_X11_TEST_SUMORA);
  program_->writeRootFile("drive_c/WINDOWS/win.ini", "[Intl]\r\nsThousand=,\r\nsDecimal=.\r\n");
  ASSERT_TRUE(program_->startInSession(session));
  for (int attempt = 0; attempt < 300 && shownCalculators() < 2; ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(shownCalculators(), 2);
  Json second = calculatorUntil([](const Json& c) { return c["active"].boolean && !pasteGrayed(c); });
  ASSERT_FALSE(pasteGrayed(second)) << "the second calculator does not see the session's text";
  type({"shift+Insert"});
  second = calculatorUntil([](const Json& c) { return !tapeLinesOf(c).empty(); });
  EXPECT_THAT(tapeLinesOf(second), ElementsAre("1,234.5 ="));
  program_.reset();
  first.reset();
}

TEST_F(CalculatorClipboardOnTheDesktop, AHolderThatNeverAnswersLeavesTheCalculatorWorking) {
  launch();
  // A client that takes the clipboard and then reads none of its events.
  ::Display* silent = XOpenDisplay(server_->displayName().c_str());
  ASSERT_NE(silent, nullptr);
  ::Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), window, CurrentTime);
  XSync(silent, False);

  activateAgain();
  type({"shift+Insert"});  // grayed: nothing happens
  ASSERT_EQ(program_->xdotool({"type", "--delay", "40", "2+3="}), 0);
  Json calculator = calculatorUntil([](const Json& c) { return tapeLinesOf(c).size() >= 3; });
  EXPECT_THAT(tapeLinesOf(calculator), ElementsAre("2 +", "3 =", "5 T"));
  EXPECT_TRUE(pasteGrayed(calculator));
  XCloseDisplay(silent);
}

}  // namespace
}  // namespace platform::x11::testing

#endif
