#include "calculator/engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/tests/EngineFixture.h"
#include "framework/StartValues.h"

namespace {

using Lines = std::vector<std::string>;

// The calculator syntax with a way to put the engine into a function's argument collection.
class ProbeEngine : public CalculatorEngine {
 public:
  using CalculatorEngine::CalculatorEngine;
  void collectFor(int16_t function) { functionState_ = function; }
};

class EngineTest : public EngineFixture<ProbeEngine> {};

TEST_F(EngineTest, StartsShowingZeroReadyForANewEntry) {
  EXPECT_EQ(shown(), "0.00");
  EXPECT_EQ(engine_->entryState(), EntryState::OperatorDone);
  press("5");
  EXPECT_EQ(shown(), "5");
}

TEST_F(EngineTest, EntryStateDecidesWhetherADigitStartsANewEntry) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"12+3", "3"},     // after an operator the digit replaces the entry
      {"12+\b5", "15"},  // after backspace it appends again
      {"12+.5", "0.5"},  // a point after a result starts from zero
      {"12=.", "0."},
      {"0", "0"},
      {"05", "5"},
      {"12~", "-12"},
      {"12~~", "12"},
      {"12\b\b", "0"},
      {"5"
       "\x0c",
       "0.00"},        // CE
      {"12\n", "12"},  // a blank tape line only
      {"12#", "12"},
  };
  for (const auto& c : cases) {
    press(std::string(1, CLEAR));
    press(c.keys);
    EXPECT_EQ(shown(), c.shown) << c.keys;
  }
}

TEST_F(EngineTest, ClearEntryKeepsThePendingOperation) {
  press("2+5");
  press(std::string(1, CLEAR_ENTRY));
  EXPECT_EQ(shown(), "0.00");
  press("3=");
  EXPECT_EQ(shown(), "5.00");
}

TEST_F(EngineTest, ClearResetsEngineAndModifiersAndLeavesABlankLine) {
  trig_->inverse = 1;
  trig_->hyperbolic = 1;
  press("12+3");
  press(std::string(1, CLEAR));
  EXPECT_EQ(shown(), "0.00");
  EXPECT_EQ(tapeLines(), (Lines{"12.00 +", ""}));
  EXPECT_EQ(trig_->inverse, 0);
  EXPECT_EQ(trig_->hyperbolic, 0);
  EXPECT_EQ(engine_->accumulator().value(), 0.0);
  press("4=");
  EXPECT_EQ(tapeLines().back(), "4.00 T");
}

TEST_F(EngineTest, NewLineKeysAppendBlankLines) {
  press("12\n 3");
  EXPECT_EQ(tapeLines(), (Lines{"", ""}));
  EXPECT_EQ(shown(), "123");
}

TEST_F(EngineTest, MemoryKeysGoThroughTheMemoryBar) {
  press("5S");
  press(std::string(1, CLEAR));
  press("2+R");
  EXPECT_EQ(shown(), "5.00");
  press("=");
  EXPECT_EQ(shown(), "7.00");
  press("3AR");
  EXPECT_EQ(shown(), "8.00");
  press("CR");
  EXPECT_EQ(shown(), "0.00");
  EXPECT_EQ(tapeLines(), (Lines{"", "2.00 +", "5.00 =", "7.00 T"}));
}

TEST_F(EngineTest, AnOverflowOutsideAFunctionShowsNoBoxButMarksTheTape) {
  engine_->showResult(1.7e308, EntryState::ValueShown);
  EXPECT_EQ(engine_->pressKey('A'), 1);
  EXPECT_EQ(engine_->pressKey('A'), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(tapeLines(), (Lines{""}));
  EXPECT_EQ(engine::mathError, nullptr);
  EXPECT_EQ(engine_->pressKey('1'), 1);  // the next key is clean again
  // The memory kept the last sum that fitted.
  press(std::string(1, CLEAR) + "R");
  EXPECT_EQ(shown(), "1.7e+308");
}

TEST_F(EngineTest, PiFollowsTheDecimalsSetting) {
  engine_->pressKey(1006);
  EXPECT_EQ(shown(), "3.14");
  shell::decimals = -1;
  engine_->pressKey(1006);
  EXPECT_EQ(shown(), "3.14");  // the same value is not shown again
  engine_->pressKey(12);
  engine_->pressKey(1006);
  EXPECT_EQ(shown(), "3.1415926535898");
}

TEST_F(EngineTest, OperatorsInsideARateOrDepositAreRefused) {
  for (int16_t function : {'R', 'I'}) {
    press(std::string(1, CLEAR));
    tape_->clear();
    display_->clearMessageBoxes();
    press("8");
    engine_->collectFor(function);
    const int before = beeps();
    EXPECT_EQ(engine_->pressKey('+'), 1);
    EXPECT_EQ(beeps(), before + 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].owner, static_cast<HWND>(0));
    EXPECT_EQ(boxes()[0].text, "Intermediate operations not allowed within function!");
    EXPECT_EQ(boxes()[0].caption, "Warning");
    EXPECT_EQ(boxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(tapeLines().empty());
    EXPECT_EQ(shown(), "8");
    // '%' completes the rate and goes on the tape.
    EXPECT_EQ(engine_->pressKey('%'), 1);
    EXPECT_EQ(tapeLines(), (Lines{"8.00 %"}));
  }
}

TEST_F(EngineTest, ApostropheTypesOnePlainNumberUnderATimeUnit) {
  shell::currentUnit = UNIT_MINUTES;
  shell::currentUnitClass = TIME_UNIT_CLASS;
  entry_->number().setUnit(UNIT_MINUTES);
  press("1:30+");
  press(std::string(1, PLAIN_DECIMAL));
  press("90+");
  press("30=");
  EXPECT_EQ(tapeLines(), (Lines{"01:30 +", "90.00 +", "30 =", "03:30 T"}));
  EXPECT_EQ(shown(), "03:30");
  EXPECT_EQ(entry_->number().unit(), UNIT_MINUTES);
}

TEST_F(EngineTest, RecallTakesTheLinesUnitWhenItsClassDiffers) {
  shell::currentUnit = UNIT_MINUTES;
  TapeLine minutes(90, '+');
  shell::currentUnit = DECIMAL_UNIT;
  engine_->recallLine(minutes);
  EXPECT_EQ(shown(), "01:30");
  EXPECT_EQ(engine_->entryState(), EntryState::ValueShown);
  press("+");
  EXPECT_EQ(tapeLines(), (Lines{"01:30 +"}));
  EXPECT_EQ(entry_->number().unit(), DECIMAL_UNIT);  // the next result brings the current unit back

  TapeLine plain(2.5, '+');
  engine_->recallLine(plain);
  EXPECT_EQ(shown(), "2.50");
}

TEST_F(EngineTest, ReplayRedoesTheKeysAndSkipsTotals) {
  std::vector<TapeLine> lines;
  lines.emplace_back(2, '+');
  lines.emplace_back(3, 'x');
  lines.emplace_back(4, '=');
  lines.emplace_back(20, 'T');
  lines.emplace_back(0, 10);
  lines.emplace_back(99, 's', 'S');
  for (const TapeLine& line : lines) EXPECT_EQ(engine_->replayLine(&line, 0, 0), 1);
  // The subtotal is computed again from the entry, not loaded from the line.
  EXPECT_EQ(tapeLines(), (Lines{"2.00 +", "3.00 x", "4.00 =", "20.00 T", "", "20.00 S"}));
  EXPECT_EQ(shown(), "20.00");
}

TEST_F(EngineTest, ReplayReportsAnErrorOfItsKey) {
  press("9/");
  TapeLine zero(0, '=');
  EXPECT_EQ(engine_->replayLine(&zero, 0, 0), 0);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(shown(), "0.00");
}

TEST_F(EngineTest, PasteLineRecordsOrReplaysByCommand) {
  EXPECT_EQ(engine_->pasteLine(33, 5, "+"), 1);
  EXPECT_EQ(engine_->pasteLine(363, 6, nullptr), 1);
  EXPECT_EQ(engine_->pasteLine(99, 7, "+"), 1);
  EXPECT_EQ(tapeLines(), (Lines{"5.00 +", "6.00 ="}));
  EXPECT_EQ(engine_->pasteLine(364, 2, "+"), 1);
  EXPECT_EQ(engine_->pasteLine(364, 3, nullptr), 1);
  EXPECT_EQ(shown(), "5.00");
  EXPECT_EQ(engine_->pasteLine(364, 4, "#"), 1);  // pasted only as a number: loaded, nothing else
  EXPECT_EQ(shown(), "4.00");
  EXPECT_EQ(tapeLines().size(), 5u);
  // A number beyond the double range is refused by every command and records nothing.
  for (int16_t command : {33, 363, 364}) EXPECT_EQ(engine_->pasteLine(command, HUGE_VAL, "+"), 0) << command;
  EXPECT_EQ(tapeLines().size(), 5u);
  EXPECT_EQ(shown(), "4.00");
}

TEST_F(EngineTest, UsingNoSelectedLinesIsReminded) {
  shell::mainWindow = 0;
  press("u");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "No Tape Lines Selected!");
  EXPECT_EQ(boxes()[0].caption, "Reminder");
  EXPECT_EQ(boxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

// The tape with its list box, so that lines can be selected as the user selects them.
class SelectedLinesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startFramework(0, 0);
    shell::mainWindow =
        CreateWindow("Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, 0, 0, 0, nullptr);
    ASSERT_NE(shell::mainWindow, static_cast<HWND>(0));
    ASSERT_NE(tape_->create(0), static_cast<HWND>(0));
  }

  void TearDown() override {
    tape_->destroy();
    DestroyWindow(shell::mainWindow);
    EngineTest::TearDown();
  }

  void select(std::initializer_list<int> indexes) {
    for (int index : indexes) SendMessage(tape_->handle(), LB_SETSEL, TRUE, index);
  }
};

TEST_F(SelectedLinesTest, ReplaysEverySelectedLineInTapeOrderPastAnError) {
  press("9/0=");
  press(std::string(1, CLEAR));
  press("5+6=");
  display_->clearMessageBoxes();
  // 9 /, 0 =, 0 T, error line, clear line, 5 +, 6 =, 11 T
  ASSERT_EQ(tapeLines()[5], "5.00 +");
  select({6, 0, 5, 1});
  press(std::string(1, CLEAR));
  press("u");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Value Outside of Legal Range!");
  EXPECT_EQ(shown(), "11.00");
  const Lines all = tapeLines();
  const Lines replayed(all.end() - 7, all.end());
  EXPECT_EQ(replayed, (Lines{"9.00 /", "0.00 =", "0.00 T", "", "5.00 +", "6.00 =", "11.00 T"}));
}

TEST_F(SelectedLinesTest, AReplayedLineOfTheKeyUseDoesNotReplayAgain) {
  // Only a foreign tape file holds such a line; replaying it used to recurse without end.
  tape_->addLine(std::make_unique<TapeLine>(7.0, 'u', 'u', ' '));
  press("3+");
  select({0, 1});
  press("u");
  EXPECT_EQ(shown(), "6.00");  // 3 + 3: the line of 'u' only loaded its value
  EXPECT_EQ(tapeLines(), (Lines{"7.00 u", "3.00 +", "3.00 +"}));
}

TEST_F(SelectedLinesTest, ReplayKeepsTheSelectionAsItStoodWhenOldLinesAreDropped) {
  press("2+3x4=");
  for (int i = 0; i < 145; ++i) engine_->pressKey(10);
  press(std::string(1, CLEAR));
  ASSERT_EQ(tape_->lines().count(), 150);
  // The first replayed key drops the line it came from, and each next one the line after it.
  select({0, 1, 2, 3});
  press("u");
  EXPECT_EQ(shown(), "20.00");
  EXPECT_EQ(tape_->lines().count(), 150);
  const Lines all = tapeLines();
  EXPECT_EQ(Lines(all.end() - 4, all.end()), (Lines{"2.00 +", "3.00 x", "4.00 =", "20.00 T"}));
}

}  // namespace
