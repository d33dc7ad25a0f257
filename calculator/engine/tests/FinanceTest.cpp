// The argument collector and the five finance formulas, stepped through in the calculator and
// adding-machine syntaxes (the RPN syntax takes them from its stack, see RpnEngineTest).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/EngineState.h"
#include "calculator/engine/tests/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The shortest text that reads back as exactly this double.
std::string exactly(double v) {
  // Fifteen significant digits are tried first, then sixteen, so 0.08 reads as 0.08 without a tail
  // of noise digits; a text is taken only if it parses back to the same double.
  for (int precision = 15; precision < 17; ++precision) {
    const std::string text = formatGeneral(v, precision);
    if (parseDouble(text.c_str()) == v) return text;
  }
  // Seventeen significant digits identify any finite double, so this last text needs no check.
  return formatGeneral(v, 17);
}

class CalculatorFinanceTest : public EngineFixture<CalculatorEngine> {};

// The exact value is kept beside the rounded text, so a drift in the last digits fails even where
// the display hides it.
struct Worked {
  const char* keys;
  const char* shown;
  const char* value;
};

TEST_F(CalculatorFinanceTest, WorkedResultsAgreeToThePrintedDigits) {
  // At 8 % the monthly rate is 0.08 / 12, and 30 years make 360 months. The F result is the L
  // result times 1 + 0.08 / 12, so 68,141.75 becomes 68,596.03. D compounds yearly: 1000 / 1.05^10
  // = 613.91.
  const Worked cases[] = {
      {"1000P8%30=", "7.34", "7.33764573879378"},      {"500L8%30=", "68,141.75", "68141.74706698145"},
      {"500F8%30=", "68,596.03", "68596.02538076132"}, {"1000I6%100=10=", "18,207.33", "18207.33141467844"},
      {"1000D5%10=", "613.91", "613.9132535407591"},   {"2^10=", "1,024.00", "1024"},
  };
  for (const Worked& c : cases) {
    press(std::string(1, CLEAR));
    press(c.keys);
    EXPECT_EQ(shown(), c.shown) << c.keys;
    EXPECT_EQ(exactly(entry_->value()), c.value) << c.keys;
    EXPECT_EQ(engine_->functionState(), 0) << c.keys;
  }
  EXPECT_EQ(beeps(), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(CalculatorFinanceTest, EachStepIsRecordedAndTheResultIsATotal) {
  press("2+1000P8%30=");
  EXPECT_EQ(shown(), "9.34");  // the waiting '+' survives a rate completed with '%'
  EXPECT_EQ(tapeLines(), (Lines{"2.00 +", "1,000.00 P", "8.00 %", "30.00 =", "9.34 T"}));
  press(std::string(1, CLEAR));
  // CLEAR keeps the earlier lines on the tape, so the tape is emptied separately before the next
  // list is compared.
  tape_->clear();
  press("1000I6%100=10=");
  EXPECT_EQ(tapeLines(), (Lines{"1,000.00 I", "6.00 %", "100.00 =", "10.00 =", "18,207.33 T"}));
}

TEST_F(CalculatorFinanceTest, CollectorStatesFollowTheSteps) {
  press("1000I");
  EXPECT_EQ(engine_->functionState(), 'R');
  EXPECT_EQ(shown(), "1,000");
  press("6%");
  EXPECT_EQ(engine_->functionState(), 'I');
  EXPECT_EQ(shown(), "6");  // the rate is shown as typed, not divided
  press("100=");
  EXPECT_EQ(engine_->functionState(), 'i');
  press("2^");
  EXPECT_EQ(engine_->functionState(), '^');
}

TEST_F(CalculatorFinanceTest, RateCompletedWithEqualsIsAFraction) {
  // '=' takes the 8 undivided. Over 360 months at 8 / 12 a month the payment is practically
  // interest alone, 1000 x 8 / 12 = 666.67.
  press("1000P8=30=");  // 800 % a year
  EXPECT_EQ(exactly(engine::rateArg), "8");
  EXPECT_EQ(shown(), "666.67");
  press(std::string(1, CLEAR));
  press("1000P0.08=30=");
  EXPECT_EQ(shown(), "7.34");
}

TEST_F(CalculatorFinanceTest, OperatorsAreRefusedWhileTheRateIsDue) {
  press("1000P8+");
  EXPECT_EQ(beeps(), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Intermediate operations not allowed within function!");
  EXPECT_EQ(boxes()[0].caption, "Warning");
  EXPECT_EQ(boxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(shown(), "8");
  EXPECT_EQ(tapeLines(), (Lines{"1,000.00 P"}));
  press("%30=");  // '%' is still accepted for the rate typed so far
  EXPECT_EQ(shown(), "7.34");
}

TEST_F(CalculatorFinanceTest, TheRateCanComeFromMemory) {
  press("8S");
  press(std::string(1, CLEAR));
  press("1000PR%30=");  // memory recall is a key of the common table and keeps working
  EXPECT_EQ(shown(), "7.34");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(CalculatorFinanceTest, AFunctionKeyAsTheLastArgumentStartsTheNextFunction) {
  press("1000P8%30L");
  EXPECT_EQ(engine_->functionState(), 'R');
  EXPECT_EQ(exactly(engine::firstArg), "7.33764573879378");
  press("8%30=");
  EXPECT_EQ(shown(), "1,000.00");  // Loan undoes Pmt
  // Powers chain from the left: the second '^' completes 2^3 = 8, and 8^2 is 64; grouping from the
  // right would give 512.
  press("2^3^2=");
  EXPECT_EQ(shown(), "64.00");
}

TEST_F(CalculatorFinanceTest, AZeroRateAndABadPowerAreArithmeticErrors) {
  EXPECT_EQ(press("1000P0%30="), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Value Outside of Legal Range!");
  EXPECT_EQ(shown(), "0.00");
  EXPECT_EQ(engine_->functionState(), 0);
  EXPECT_EQ(engine::pendingOp, '=');
  // The '~' makes the base -8, whose square root is not a real number. The box count goes on from
  // the first error, hence two.
  EXPECT_EQ(press("8~^0.5="), 0);
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_EQ(engine_->functionState(), 0);
}

TEST_F(CalculatorFinanceTest, ClearEndsTheCollectionButKeepsTheArguments) {
  press("1000P8%");
  press(std::string(1, CLEAR));
  EXPECT_EQ(engine_->functionState(), 0);
  EXPECT_EQ(exactly(engine::rateArg), "0.08");
  // With the state back at 0, these keys form an ordinary sum although the old rate is still
  // stored.
  press("5+3=");
  EXPECT_EQ(shown(), "8.00");
}

class AddingMachineFinanceTest : public EngineFixture<AddingMachineEngine> {};

TEST_F(AddingMachineFinanceTest, PlusPostsTheResultToTheRunningTotal) {
  press("100+1000P8%30+");
  EXPECT_EQ(shown(), "107.34");
  press("s");
  EXPECT_EQ(shown(), "107.34");
  EXPECT_EQ(tapeLines(), (Lines{"100.00 +", "1,000.00 P", "8.00 %", "30.00 +", "107.34 S"}));
}

TEST_F(AddingMachineFinanceTest, EqualsHandsTheResultToTheProductRegister) {
  // '=' both supplies the 30 years and completes the waiting product, so one key yields the total
  // line.
  press("6x1000P8%30=");
  EXPECT_EQ(shown(), "44.03");  // 6 x 7.3376...
  EXPECT_EQ(tapeLines(), (Lines{"6.00 x", "1,000.00 P", "8.00 %", "30.00 =", "44.03 T"}));
  press(std::string(1, CLEAR));
  press("500L8%30=");
  EXPECT_EQ(shown(), "68,141.75");  // nothing to multiply: the register is set
  // The running total stays at zero because '=' does not post to it, unlike '+' in the test above.
  EXPECT_EQ(engine_->accumulator().value(), 0.0);
}

}  // namespace
