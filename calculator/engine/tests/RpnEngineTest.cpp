#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/engine/RpnEngine.h"
#include "calculator/engine/tests/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Stack = std::vector<std::string>;

// An RPN engine whose next pushes can be made to find no memory.
class ProbeRpnEngine : public RpnEngine {
 public:
  using RpnEngine::RpnEngine;
  bool memoryExhausted = false;

 protected:
  StackNode* newNode(double value, StackNode* below) override {
    return memoryExhausted ? nullptr : RpnEngine::newNode(value, below);
  }
};

class RpnEngineTest : public EngineFixture<ProbeRpnEngine> {
 protected:
  void SetUp() override {
    EngineFixture<ProbeRpnEngine>::SetUp();
    shell::syntax = 263;
    shell::decimals = -1;
  }
  // The stack from bottom to top without the bottom node, each value to 15 digits.
  Stack stack() const {
    Stack texts;
    for (double v : engine_->stack()) texts.push_back(formatGeneral(v, 15));
    return texts;
  }
};

struct Sequence {
  const char* keys;
  const char* shown;
  Lines tape;
  Stack stack;  // bottom to top, without the bottom node
};

TEST_F(RpnEngineTest, WorkedSequencesShowRecordAndStack) {
  const Sequence sequences[] = {
      {"2E3+", "5", {"2 E", "3 +"}, {"5"}},
      {"5E3-", "2", {"5 E", "3 -"}, {"2"}},
      {"2E3E4+x", "14", {"2 E", "3 E", "4 +", "2 xE"}, {"14"}},
      {"2E10^", "1,024", {"2 E", "10 ^"}, {"1024"}},
      {"1000E8%E30P", "7.3376457387938", {"1,000 E", "0.08 E", "30 P"}, {"7.33764573879378"}},
      {"3+", "3", {"3 +"}, {"3"}},                     // the bottom node gives 0
      {"4EEx", "16", {"4 E", "4 E", "4 xE"}, {"16"}},  // the second Enter pushes the shown 4
      {"7%", "0.07", {}, {}},
      {"7%E", "0.07", {"0.07 E"}, {"0.07"}},
      {"2E=3/", "0.66666666666667", {"2 E", "2 E", "3 /"}, {"2", "0.666666666666667"}},
      {"9E5-x", "0", {"9 E", "5 -", "0 xE"}, {"0"}},  // too few values: 0 from the bottom node
  };
  for (const Sequence& s : sequences) {
    press(std::string(1, CLEAR));
    tape_->clear();
    press(s.keys);
    EXPECT_EQ(shown(), s.shown) << s.keys;
    EXPECT_EQ(tapeLines(), s.tape) << s.keys;
    EXPECT_EQ(stack(), s.stack) << s.keys;
  }
  EXPECT_EQ(beeps(), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(RpnEngineTest, FinanceKeysTakeTheirLeadingArgumentsFromTheStack) {
  shell::decimals = 2;
  press("1000E0.06E100E10I");
  EXPECT_EQ(shown(), "18,207.33");
  EXPECT_EQ(stack(), (Stack{"18207.3314146784"}));
  // The result on the stack is the first argument of the next function, recorded as such.
  press("0.05E10D");
  EXPECT_EQ(tapeLines().back(), "10.00 D");
  press(std::string(1, CLEAR));
  tape_->clear();
  press("500E0.08E30");
  press("E");
  press("L");  // the years come from the stack too: the operator pops the shown copy
  EXPECT_EQ(tapeLines(), (Lines{"500.00 E", "0.08 E", "30.00 E", "30.00 LE"}));
  EXPECT_EQ(shown(), "68,141.75");
  EXPECT_EQ(engine_->functionState(), 0);
}

TEST_F(RpnEngineTest, ClearLeavesOnlyTheBottomNode) {
  press("2E3E");
  press(std::string(1, CLEAR));
  EXPECT_TRUE(stack().empty());
  press("5+");
  EXPECT_EQ(shown(), "5");
  EXPECT_EQ(stack(), (Stack{"5"}));
}

TEST_F(RpnEngineTest, AnErrorEmptiesTheStackAndTheEngineGoesOn) {
  press("1E2E0");
  EXPECT_EQ(press("/"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Value Outside of Legal Range!");
  EXPECT_EQ(shown(), "0");
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(tapeLines(), (Lines{"1 E", "2 E", "0 /", ""}));
  press("4E2^");
  EXPECT_EQ(shown(), "16");
}

TEST_F(RpnEngineTest, NegativeBaseWithAFractionalExponentIsAnError) {
  press("8~E0.5");
  EXPECT_EQ(press("^"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(shown(), "0");
}

TEST_F(RpnEngineTest, UnknownKeysBeep) {
  press("5T");
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(shown(), "5");
  EXPECT_TRUE(stack().empty());
}

TEST_F(RpnEngineTest, SubtotalPushesTheShownValueAsItsRightOperand) {
  press("2E3s");
  EXPECT_EQ(shown(), "3");
  EXPECT_EQ(stack(), (Stack{"2", "3"}));
  press("+");  // 2 + 3, as the user sees it, not 2 + 2
  EXPECT_EQ(shown(), "5");
  EXPECT_EQ(tapeLines(), (Lines{"2 E", "3 S", "2 +E"}));
  EXPECT_EQ(stack(), (Stack{"5"}));
}

TEST_F(RpnEngineTest, AFullMemoryRefusesThePushAndKeepsTheStackUsable) {
  press("2E3E");
  engine_->memoryExhausted = true;
  press("4E");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Not Enough Memory for Another Stack Value!");
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(shown(), "4");
  EXPECT_EQ(stack(), (Stack{"2", "3"}));
  engine_->memoryExhausted = false;
  // The 4 is only in the entry line, so the operator takes it from there.
  press("+");
  EXPECT_EQ(shown(), "7");
  EXPECT_EQ(stack(), (Stack{"2", "7"}));
  press("x");
  EXPECT_EQ(shown(), "14");
  // A result that finds no room stays shown and is the next right operand.
  engine_->memoryExhausted = true;
  press("1+");
  EXPECT_EQ(shown(), "15");
  EXPECT_TRUE(stack().empty());
  engine_->memoryExhausted = false;
  press("E2x");  // Enter puts the shown value on the stack once there is room again
  EXPECT_EQ(shown(), "30");
  EXPECT_EQ(stack(), (Stack{"30"}));
}

TEST_F(RpnEngineTest, PastingRecreatesStackOperandLines) {
  EXPECT_EQ(engine_->pasteLine(33, 2, "xE"), 1);
  EXPECT_EQ(engine_->pasteLine(33, 5, "E"), 1);
  EXPECT_EQ(engine_->pasteLine(363, 3, "+E"), 1);  // only Paste keeps the stack mark
  EXPECT_EQ(tapeLines(), (Lines{"2 xE", "5 E", "3 +"}));
  // Use Paste replays Enter and the operator.
  EXPECT_EQ(engine_->pasteLine(364, 6, "E"), 1);
  EXPECT_EQ(engine_->pasteLine(364, 4, "/"), 1);
  EXPECT_EQ(shown(), "1.5");
  EXPECT_EQ(engine_->pasteLine(33, HUGE_VAL, "xE"), 0);
  EXPECT_EQ(tapeLines().size(), 5u);
}

}  // namespace
