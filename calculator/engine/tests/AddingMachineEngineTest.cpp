#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/tests/EngineFixture.h"
#include "calculator/engine/tests/SelectionFixture.h"

namespace {

using Lines = std::vector<std::string>;

class AddingMachineEngineTest : public EngineFixture<AddingMachineEngine> {
 protected:
  void SetUp() override {
    EngineFixture<AddingMachineEngine>::SetUp();
    shell::syntax = 262;
    shell::decimals = -1;
  }
  void clearAll() {
    press(std::string(1, CLEAR));
    tape_->clear();
  }
};

struct Sequence {
  const char* keys;
  const char* shown;
  Lines tape;  // as drawn, with the blank line the tape puts after a total
};

TEST_F(AddingMachineEngineTest, WorkedSequencesShowAndRecord) {
  const Sequence sequences[] = {
      {"5+3+=", "8", {"5 +", "3 +", "8 T"}},
      {"5++", "10", {"5 +", "5 +"}},
      {"10+4-s", "6", {"10 +", "4 -", "6 S"}},
      {"200x15%+", "230", {"200 x", "15 %", "30 T", "", "230 +%"}},
      // The amount less 15 percent, as the percent add-on promises.
      {"200x15%-", "170", {"200 x", "15 %", "30 T", "", "170 -%"}},
      {"6x7=+", "42", {"6 x", "7 =", "42 T", "", "42 +"}},
      {"2x3x4=", "24", {"2 x", "3 x", "4 =", "24 T"}},
      {"5+s+", "10", {"5 +", "5 S", "5 +"}},
      {"8/4=", "2", {"8 /", "4 =", "2 T"}},
      // After a percent result a typed amount goes to the product register, not the total.
      {"50%10+", "10.5", {"50 %", "0.5 T", "", "10 +"}},
      {"50%10-", "9.5", {"50 %", "0.5 T", "", "10 -"}},
  };
  for (const Sequence& s : sequences) {
    clearAll();
    press(s.keys);
    EXPECT_EQ(shown(), s.shown) << s.keys;
    EXPECT_EQ(tapeLines(), s.tape) << s.keys;
  }
  EXPECT_EQ(beeps(), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(AddingMachineEngineTest, TotalClearsTheRunningTotalAndSubtotalKeepsIt) {
  press("5+3+s");
  EXPECT_EQ(engine_->accumulator().value(), 8.0);
  press("=");
  EXPECT_EQ(shown(), "8");
  EXPECT_EQ(engine_->accumulator().value(), 0.0);
  press("2+");
  EXPECT_EQ(shown(), "2");
  // '=' without a product pending totals like 'T' and appends no '=' line.
  press("T");
  EXPECT_EQ(tapeLines(), (Lines{"5 +", "3 +", "8 S", "8 T", "", "2 +", "2 T"}));
}

TEST_F(AddingMachineEngineTest, ProductIsPostedToTheRunningTotal) {
  press("100+6x7=+");
  EXPECT_EQ(shown(), "142");
  press("s");
  EXPECT_EQ(shown(), "142");
}

TEST_F(AddingMachineEngineTest, ClearKeepsTheLastAmountButResetsTheProduct) {
  press("5+6x");
  press(std::string(1, CLEAR));
  EXPECT_EQ(engine_->lastMulOp(), 0);
  press("+");  // no new amount: the last one is posted again
  EXPECT_EQ(shown(), "5");
  press("3=");  // no product pending any more: a total
  EXPECT_EQ(shown(), "5");
  EXPECT_EQ(tapeLines().back(), "5 T");
}

TEST_F(AddingMachineEngineTest, RegistersSurviveAChangeOfSyntax) {
  press("5+200x");
  engine_.reset();
  {
    CalculatorEngine calculator(*tape_, *memory_, *entry_, *trig_);
    calculator.pressKey('2');
    calculator.pressKey('+');
  }
  engine_ = std::make_unique<AddingMachineEngine>(*tape_, *memory_, *entry_, *trig_);
  EXPECT_EQ(shown(), "0");
  press("+");  // a new engine's total starts at 0; the last amount is still 5
  EXPECT_EQ(shown(), "5");
  press("15%+");  // the percent add-on still knows the last product, 200
  EXPECT_EQ(shown(), "200.15");
}

TEST_F(AddingMachineEngineTest, DivisionByZeroReportsAndResetsBothRegisters) {
  press("7+");
  EXPECT_EQ(press("6/0="), 0);
  EXPECT_EQ(shown(), "0");
  EXPECT_EQ(tapeLines(), (Lines{"7 +", "6 /", "0 =", "0 T", ""}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Value Outside of Legal Range!");
  EXPECT_EQ(engine_->lastMulOp(), 0);
  press("3+");
  EXPECT_EQ(shown(), "3");
}

TEST_F(AddingMachineEngineTest, UnknownOperatorsBeep) {
  press("5E");
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(shown(), "5");
  EXPECT_TRUE(tapeLines().empty());
}

TEST_F(AddingMachineEngineTest, PastingRecreatesPercentAddOnLines) {
  EXPECT_EQ(engine_->pasteLine(33, 230, "+%"), 1);
  EXPECT_EQ(engine_->pasteLine(363, 170, "-%"), 1);
  EXPECT_EQ(engine_->pasteLine(33, 4, "-"), 1);
  EXPECT_EQ(engine_->pasteLine(33, 9, nullptr), 1);  // no operator: an amount to add
  EXPECT_EQ(tapeLines(), (Lines{"230 +%", "170 -%", "4 -", "9 +"}));
  // Use Paste presses the keys: the amounts are posted.
  EXPECT_EQ(engine_->pasteLine(364, 10, "+"), 1);
  EXPECT_EQ(engine_->pasteLine(364, 4, "-"), 1);
  EXPECT_EQ(shown(), "6");
  EXPECT_EQ(engine_->pasteLine(33, -HUGE_VAL, "+%"), 0);
  EXPECT_EQ(tapeLines().size(), 6u);
}

class AddingMachineReplayTest : public SelectionFixture<AddingMachineEngine> {
 protected:
  void SetUp() override {
    SelectionFixture<AddingMachineEngine>::SetUp();
    shell::syntax = 262;
    shell::decimals = -1;
  }
};

TEST_F(AddingMachineReplayTest, ReplayingAPercentAddOnSkipsItsTotalLine) {
  press("200x15%+");
  ASSERT_EQ(tapeLines(), (Lines{"200 x", "15 %", "30 T", "", "230 +%"}));
  select({0, 1, 2, 4});
  press(std::string(1, CLEAR));
  press("u");
  EXPECT_EQ(shown(), "230");
  const Lines all = tapeLines();
  EXPECT_EQ(Lines(all.end() - 5, all.end()), (Lines{"200 x", "15 %", "30 T", "", "230 +%"}));
}

TEST_F(AddingMachineReplayTest, ReplayedTotalAfterAPlainPostTotalsAgain) {
  press("5+3+T");
  select({0, 1, 2});
  press(std::string(1, CLEAR));
  press("u");
  EXPECT_EQ(shown(), "8");
  EXPECT_EQ(tapeLines().back(), "8 T");
  EXPECT_EQ(engine_->accumulator().value(), 0.0);
}

}  // namespace
