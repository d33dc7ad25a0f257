// Average, count, sum and deviation of selected tape lines, read through the tape's real list
// box selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/tests/SelectionFixture.h"

namespace {

class StatisticsTest : public SelectionFixture<CalculatorEngine> {
 protected:
  void SetUp() override {
    SelectionFixture<CalculatorEngine>::SetUp();
    shell::decimals = -1;
  }
  // Presses a statistics key and returns what the entry line shows.
  std::string statistic(char key) {
    press(std::string(1, key));
    return shown();
  }
};

TEST_F(StatisticsTest, TotalLinesCountLikeAnyOther) {
  press("2+4=");
  ASSERT_EQ(tapeLines(), (std::vector<std::string>{"2 +", "4 =", "6 T"}));
  select({0, 1, 2});
  press("5+");  // a pending operation that the statistics must not disturb
  EXPECT_EQ(statistic('c'), "3");
  EXPECT_EQ(statistic('m'), "12");
  EXPECT_EQ(statistic('a'), "4");
  EXPECT_EQ(tapeLines().size(), 5u);  // only the 5 + line (and the blank before it) was added
  EXPECT_EQ(engine_->accumulator().value(), 5.0);
  press("=");
  EXPECT_EQ(shown(), "9");  // 5 + the shown average 4
}

TEST_F(StatisticsTest, SampleDeviation) {
  for (int v : {2, 4, 4, 4, 5, 5, 7, 9}) engine_->appendLine(v, '+');
  select({0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(statistic('d'), "2.1380899352994");
  EXPECT_EQ(formatGeneral(entry_->value(), 16), "2.138089935299395");
  selectNone();
  select({3});
  EXPECT_EQ(statistic('d'), "0");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(StatisticsTest, BlankLinesAreSkipped) {
  press("3+");
  engine_->pressKey(10);
  press(std::string(1, CLEAR));
  press("5+");
  select({0, 1, 2, 3});
  EXPECT_EQ(statistic('c'), "2");
  EXPECT_EQ(statistic('a'), "4");
}

TEST_F(StatisticsTest, NoValidLineShowsTheWarningAndZero) {
  press("7");
  statistic('a');  // nothing selected at all
  engine_->pressKey(10);
  engine_->pressKey(10);
  select({0, 1});
  press("7");
  EXPECT_EQ(statistic('m'), "0");
  ASSERT_EQ(boxes().size(), 2u);
  for (const auto& box : boxes()) {
    EXPECT_EQ(box.text, "No Valid Tape Lines Selected!");
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  }
}

TEST_F(StatisticsTest, TimeLinesEnterInTheCurrentUnit) {
  shell::currentUnit = UNIT_HOURS;
  shell::currentUnitClass = TIME_UNIT_CLASS;
  engine_->appendLine(2, '+');  // 2 hours
  shell::currentUnit = UNIT_MINUTES;
  engine_->appendLine(30, '+');  // 30 minutes
  select({0, 1});
  press("m");
  EXPECT_EQ(formatGeneral(entry_->value(), 15), "150");
}

class AddingMachineStatisticsTest : public SelectionFixture<AddingMachineEngine> {
 protected:
  void SetUp() override {
    SelectionFixture<AddingMachineEngine>::SetUp();
    shell::decimals = -1;
    shell::syntax = 262;
  }
};

TEST_F(AddingMachineStatisticsTest, SubtractedAmountsCountNegativeOnlyInThisSyntax) {
  press("10+4-");
  select({0, 1});
  press("m");
  EXPECT_EQ(shown(), "6");
  shell::syntax = 261;  // the syntax in force decides, not the one that made the lines
  press("m");
  EXPECT_EQ(shown(), "14");
}

TEST_F(AddingMachineStatisticsTest, APercentAddOnLineStaysPositive) {
  press("200x15%-");
  ASSERT_EQ(tapeLines().back(), "170 -%");
  select({4});
  press("m");
  EXPECT_EQ(shown(), "170");
}

}  // namespace
