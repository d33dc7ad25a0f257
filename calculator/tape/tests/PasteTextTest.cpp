// The paste parser: which numbers and operators pasteText hands to pasteLine for a text, under
// the separators and the unit in force.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/tests/EngineFixture.h"

namespace {

struct Call {
  double value;
  std::string op;  // the operator's first character, "" for none, "\n" for a blank line
  bool operator==(const Call& other) const {
    return op == other.op &&
           (value == other.value || std::fabs(value - other.value) < 1e-9 * std::fabs(other.value));
  }
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
  return out << "{" << call.value << ", \"" << (call.op == "\n" ? "\\n" : call.op) << "\"}";
}

// Records every number instead of taking it; stops a paste that would run away.
class RecordingEngine : public CalculatorEngine {
 public:
  using CalculatorEngine::CalculatorEngine;
  int16_t pasteLine(int16_t command, double x, const char* operatorText) override {
    commands.push_back(command);
    calls.push_back({x, operatorText ? std::string(1, operatorText[0]) : ""});
    if (static_cast<int>(calls.size()) == refuseAt) return 0;
    return calls.size() < 1000 ? 1 : 0;
  }
  std::vector<Call> calls;
  std::vector<int16_t> commands;
  int refuseAt = -1;
};

class PasteTextTest : public EngineFixture<RecordingEngine> {
 protected:
  std::vector<Call> paste(const std::string& text, int16_t command = 33) {
    engine_->calls.clear();
    result_ = engine_->pasteText(text.c_str(), command);
    return engine_->calls;
  }
  int16_t result_ = 0;
};

TEST_F(PasteTextTest, NumbersAndOperatorsOutOfText) {
  struct Case {
    const char* text;
    std::vector<Call> calls;
  } cases[] = {
      {"1,234.50", {{1234.5, ""}}},
      {"5-3", {{5, "-"}, {3, ""}}},
      {"5 - -3", {{5, "-"}, {-3, ""}}},
      {"2e-3", {{0.002, ""}}},
      {"-.5 and .25", {{-0.5, ""}, {0.25, ""}}},
      {"Total: $12.00", {{12, ""}}},
      {"5 Total 6", {{5, "T"}, {6, ""}}},
      {"12.00\t +\r\n12.00\t T\r\n", {{12, "+"}, {12, "T"}}},
      {"1\r\n\r\n\r\n2", {{1, ""}, {0, "\n"}, {0, "\n"}, {2, ""}}},
      {"1\r\n2", {{1, ""}, {2, ""}}},
      {"4 q", {{4, "q"}}},
      {"no numbers at all", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paste(c.text), c.calls) << c.text;
    EXPECT_EQ(result_, 1) << c.text;
  }
}

TEST_F(PasteTextTest, PasteOnlyNumbersPassesAHashWithEachNumber) {
  EXPECT_EQ(paste("5+6 x 7=", 363), (std::vector<Call>{{5, "#"}, {6, "#"}, {7, "#"}}));
  for (int16_t command : engine_->commands) EXPECT_EQ(command, 363);
}

TEST_F(PasteTextTest, ExchangedSeparators) {
  shell::thousandsSeparator = '.';
  shell::decimalCharacter = ',';
  EXPECT_EQ(paste("1.234,50"), (std::vector<Call>{{1234.5, ""}}));
}

TEST_F(PasteTextTest, ALongNumberIsCutAndItsRestSkipped) {
  const std::string digits(400, '1');
  const auto calls = paste("0." + digits + "+5");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0].value, 0.1111111111111111, 1e-15);
  EXPECT_EQ(calls[0].op, "+");
  EXPECT_EQ(calls[1], (Call{5, ""}));
}

TEST_F(PasteTextTest, TheEnginesRefusalStopsThePaste) {
  engine_->refuseAt = 2;
  EXPECT_EQ(paste("1 2 3"), (std::vector<Call>{{1, ""}, {2, ""}}));
  EXPECT_EQ(result_, 0);
}

// A decimal character outside the number characters once left the position where it was, so
// the paste never ended; and the user's own separators must keep a number whole.
TEST_F(PasteTextTest, UserSeparatorsOutsideTheNumberCharacters) {
  struct Case {
    char thousands;
    char decimal;
    const char* text;
    std::vector<Call> calls;
  } cases[] = {
      {',',
       '\xb7',
       "\xb7"
       "5",
       {{0.5, ""}}},
      {',',
       '\xb7',
       "3\xb7"
       "25+1",
       {{3.25, "+"}, {1, ""}}},
      {'\'', '.', "1'234.50 x 2", {{1234.5, "x"}, {2, ""}}},
      {' ', ',', "12 345,50", {{12345.5, ""}}},
      {' ', ',', "Total 5 ", {{5, ""}}},
  };
  for (const Case& c : cases) {
    shell::thousandsSeparator = c.thousands;
    shell::decimalCharacter = c.decimal;
    EXPECT_EQ(paste(c.text), c.calls) << c.text;
  }
}

TEST_F(PasteTextTest, TimesPasteInTheCurrentUnitWithTheSignOnTheWholeValue) {
  entry_->number().setUnit(2422);  // minutes
  EXPECT_EQ(paste("1:30"), (std::vector<Call>{{90, ""}}));
  // Once -60 + 30: the sign belongs to the whole value.
  EXPECT_EQ(paste("-01:30"), (std::vector<Call>{{-90, ""}}));
  EXPECT_EQ(paste("2:00 - -0:30"), (std::vector<Call>{{120, "-"}, {-30, ""}}));
}

}  // namespace
