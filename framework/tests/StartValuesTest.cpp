#include "framework/StartValues.h"

#include <gtest/gtest.h>

namespace {

TEST(StartValues, StartFrameworkRecordsHandlesAndBaseUnits) {
  startFramework(0x1234, 0);
  EXPECT_EQ(instanceHandle, 0x1234u);
  EXPECT_EQ(previousInstance, 0u);
  LONG units = GetDialogBaseUnits();
  EXPECT_EQ(baseX, LOWORD(units));
  EXPECT_EQ(baseY, HIWORD(units));
  EXPECT_NE(baseX, 0);
  EXPECT_NE(baseY, 0);
}

TEST(StartValues, DialogUnitsConvertWithTheSixteenBitWrap) {
  baseX = 8;
  baseY = 16;
  struct Case {
    int v;
    int divisor;
    WORD expected;
  } cases[] = {
      {4, 4, 8},         // dialogX(4)
      {8, 8, 16},        // dialogY(8)
      {3, 4, 6},         // the quotient is cut, not rounded
      {5, 3, 26},        // any divisor but 4 takes baseY
      {10000, 4, 3616},  // 80000 wraps to 14464 before the division
      {5000, 8, 1808},   // 80000 again, on the vertical base
      {-4, 4, 16376},    // the product divides as an unsigned number
      {4, 0, 0},         // no division by zero
  };
  for (const Case& c : cases) EXPECT_EQ(dialogUnits(c.v, c.divisor), c.expected) << c.v << "/" << c.divisor;
  EXPECT_EQ(dialogX(10000), dialogUnits(10000, 4));
  EXPECT_EQ(dialogY(5000), dialogUnits(5000, 8));
}

}  // namespace
