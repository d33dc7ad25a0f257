/*
 * Drives the engine with key strings and checks the display, the tape, the message boxes and the
 * beeps. The cases cover chained operations, arithmetic errors, unknown keys and a change of
 * engine while an operation waits. Part of the state lives outside the engine object, in
 * engine::pendingOp and engine::mathError, so some tests check that it is reset after an error or
 * kept for a new engine.
 */
#include "calculator/engine/CalculatorEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/engine/tests/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

class CalculatorEngineTest : public EngineFixture<CalculatorEngine> {};

struct Sequence {
  const char* keys;
  const char* shown;
  Lines tape;  // as drawn, with the blank line the tape puts after a total
};

TEST_F(CalculatorEngineTest, WorkedSequencesShowAndRecord) {
  // Each operator first completes the one before it: "10-4x3/2=" runs 6, 18, 9. In "5+=" the shown
  // 5 serves as the right operand too, giving 10, and '%' turns 15 into 0.15 without a tape line
  // of its own.
  const Sequence sequences[] = {
      {"2+3x4=", "20.00", {"2.00 +", "3.00 x", "4.00 =", "20.00 T"}},
      // The result equals the typed 20, so the entry keeps the text as typed.
      {"2+3x4=20==",
       "20",
       {"2.00 +", "3.00 x", "4.00 =", "20.00 T", "", "20.00 =", "20.00 T", "", "20.00 =", "20.00 T"}},
      {"200x15%=", "30.00", {"200.00 x", "0.15 =", "30.00 T"}},
      {"5+=", "10.00", {"5.00 +", "5.00 =", "10.00 T"}},
      {"10-4x3/2=", "9.00", {"10.00 -", "4.00 x", "3.00 /", "2.00 =", "9.00 T"}},
      {"7%", "0.07", {}},
  };
  for (const Sequence& s : sequences) {
    press(std::string(1, CLEAR));
    // Emptied after the clear key, so that nothing this key may write is compared with the
    // expected lines.
    tape_->clear();
    press(s.keys);
    EXPECT_EQ(shown(), s.shown) << s.keys;
    EXPECT_EQ(tapeLines(), s.tape) << s.keys;
  }
  EXPECT_EQ(beeps(), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(CalculatorEngineTest, CancellationNoiseNeverReachesTheDisplay) {
  // In binary, 1000.1 - 1000 is about 0.10000000000002274; two fixed decimals would hide that
  // remainder and the test would prove nothing.
  shell::decimals = -1;
  press("1000.1-1000=");
  EXPECT_EQ(shown(), "0.1");
  press("123456.7-123456=");
  EXPECT_EQ(shown(), "0.7");
}

TEST_F(CalculatorEngineTest, OperatorsApplyInOrderWithoutPrecedence) {
  press("2+3x4=");
  // (2 + 3) x 4 is 20; with precedence it would be 14.
  EXPECT_EQ(shown(), "20.00");
  press("x");
  EXPECT_EQ(shown(), "20.00");  // the waiting '=' only loads the accumulator
  press("2=");
  EXPECT_EQ(shown(), "40.00");
}

TEST_F(CalculatorEngineTest, DivisionByZeroReportsOnceAndResets) {
  EXPECT_EQ(press("9/0="), 0);
  // The result 0 equals the typed "0", so the text stays as typed instead of becoming "0.00".
  EXPECT_EQ(shown(), "0");
  EXPECT_EQ(tapeLines(), (Lines{"9.00 /", "0.00 =", "0.00 T", ""}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Value Outside of Legal Range!");
  EXPECT_EQ(boxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(beeps(), 1);
  // A waiting '=' makes the next operator only load its operand, so nothing of 9/0 enters the sum
  // below.
  EXPECT_EQ(engine::pendingOp, '=');
  EXPECT_EQ(engine_->accumulator().value(), 0.0);
  EXPECT_EQ(engine::mathError, nullptr);
  // The engine goes on as after a clear.
  EXPECT_EQ(press("4+1="), 1);
  EXPECT_EQ(shown(), "5.00");
}

TEST_F(CalculatorEngineTest, OverflowIsAnArithmeticError) {
  // Sets the operand directly instead of typing it; the product 1e400 is beyond the double range
  // of about 1.8e308.
  engine_->showResult(1e200, EntryState::ValueShown);
  press("x");
  engine_->showResult(1e200, EntryState::ValueShown);
  EXPECT_EQ(engine_->pressKey('='), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Value Outside of Legal Range!");
  EXPECT_EQ(shown(), "0.00");
  EXPECT_EQ(tapeLines().back(), "");
}

TEST_F(CalculatorEngineTest, UnknownKeysBeep) {
  press("12");
  for (char key : {'E', 'T', 'z'}) {
    const int before = beeps();
    // An unknown key still returns 1; 0 is what the failed calculations above return.
    EXPECT_EQ(engine_->pressKey(key), 1);
    EXPECT_EQ(beeps(), before + 1) << key;
  }
  EXPECT_EQ(shown(), "12");
  EXPECT_TRUE(tapeLines().empty());
}

TEST_F(CalculatorEngineTest, SubtotalShowsTheEntryAndKeepsThePendingOperation) {
  press("5+3s");
  // The '+' has not been applied yet, so the subtotal shows 3, not 8.
  EXPECT_EQ(shown(), "3");
  EXPECT_EQ(tapeLines(), (Lines{"5.00 +", "3.00 S"}));
  press("=");
  EXPECT_EQ(shown(), "8.00");
}

TEST_F(CalculatorEngineTest, PendingOperationSurvivesAChangeOfEngine) {
  press("5+");
  // The new engine is constructed before the assignment destroys the old one.
  engine_ = std::make_unique<CalculatorEngine>(*tape_, *memory_, *entry_, *trig_);
  EXPECT_EQ(shown(), "0.00");
  EXPECT_EQ(engine_->entryState(), EntryState::OperatorDone);
  press("3=");  // '+' waits still, but the new accumulator starts at 0
  EXPECT_EQ(engine_->accumulator().value(), 3.0);
  EXPECT_EQ(tapeLines().back(), "3.00 T");
}

}  // namespace
