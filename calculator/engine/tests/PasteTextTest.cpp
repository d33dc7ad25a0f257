// The paste parser: which numbers and operators pasteText hands to pasteLine for a text, under
// the separators and the unit in force.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/RpnEngine.h"
#include "calculator/engine/tests/EngineFixture.h"

namespace {

struct Call {
  double value;
  std::string op;  // the operator's first character, "" for none, "\n" for a blank line
  // The relative tolerance absorbs parsing differences in the last digits. Exact equality is
  // tested first because for an expected 0 the tolerance is 0 as well, and nothing is less than
  // that.
  bool operator==(const Call& other) const {
    return op == other.op &&
           (value == other.value || std::fabs(value - other.value) < 1e-9 * std::fabs(other.value));
  }
};

// Google Test prints failed comparisons through this operator. The newline operator is written as
// a visible \n so that a blank line in the list can be told from a missing operator.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  return out << "{" << call.value << ", \"" << (call.op == "\n" ? "\\n" : call.op) << "\"}";
}

// Records every number instead of taking it; stops a paste that would run away.
class RecordingEngine : public CalculatorEngine {
 public:
  using CalculatorEngine::CalculatorEngine;
  // Overrides the step that pasteText calls for every number it finds, so the real parser runs
  // while nothing reaches the tape or the entry line. Returning 0 refuses the number and ends the
  // paste.
  int16_t pasteLine(int16_t command, double x, const char* operatorText) override {
    commands.push_back(command);
    // A null operator is recorded as an empty string. Just the first character of an operator text
    // is kept, so a word such as Total would count as T.
    calls.push_back({x, operatorText ? std::string(1, operatorText[0]) : ""});
    // The call is stored before it is refused, so the refused number still appears in the list.
    // refuseAt counts from 1, and its start value of -1 matches no call.
    if (static_cast<int>(calls.size()) == refuseAt) return 0;
    return calls.size() < 1000 ? 1 : 0;
  }
  std::vector<Call> calls;
  std::vector<int16_t> commands;
  int refuseAt = -1;
};

class PasteTextTest : public EngineFixture<RecordingEngine> {
 protected:
  // Empties the recorded calls but not the recorded commands, which gather over several pastes in
  // one test. The default command 33 records lines without working them out.
  std::vector<Call> paste(const std::string& text, int16_t command = 33) {
    engine_->calls.clear();
    result_ = engine_->pasteText(text.c_str(), command);
    return engine_->calls;
  }
  int16_t result_ = 0;
};

TEST_F(PasteTextTest, NumbersAndOperatorsOutOfText) {
  // A minus directly after a number is an operator, and one after an operator is a sign, so 5 - -3
  // gives 5 with '-' and then -3; inside 2e-3 it belongs to the exponent. A word counts as an
  // operator only after a number: Total before $12.00 is skipped, while in 5 Total 6 it gives T.
  // The first line break just ends the line of its number, and each further one is a blank line
  // with value 0, so three breaks give two.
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

// Under command 363 the operators in the text are dropped, and '#' marks each number as pasted for
// its value alone.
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
  // 400 digits are more than the parser keeps of one number. The count of two calls proves that
  // the rest is skipped and not taken for another number, and the '+' behind it must still be
  // found. The digits cut off lie beyond the precision of a double.
  const std::string digits(400, '1');
  const auto calls = paste("0." + digits + "+5");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0].value, 0.1111111111111111, 1e-15);
  EXPECT_EQ(calls[0].op, "+");
  EXPECT_EQ(calls[1], (Call{5, ""}));
}

TEST_F(PasteTextTest, TheEnginesRefusalStopsThePaste) {
  engine_->refuseAt = 2;
  // The 2 is offered and refused, and the 3 is never offered; the paste then reports 0 to its
  // caller.
  EXPECT_EQ(paste("1 2 3"), (std::vector<Call>{{1, ""}, {2, ""}}));
  EXPECT_EQ(result_, 0);
}

// A decimal character outside the number characters once left the position where it was, so
// the paste never ended; and the user's own separators must keep a number whole.
TEST_F(PasteTextTest, UserSeparatorsOutsideTheNumberCharacters) {
  // The texts with \xb7 are split into two literals because a hex escape takes in every hex digit
  // after it: written in one piece, the 5 would become part of the escape. The rows with a blank
  // as thousands separator check that it joins 12 345,50 into one number but does not disturb a 5
  // with blanks on both sides.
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
  // The paste takes its unit from the number on the entry line, so setting it there is enough to
  // have 1:30 read as 90 minutes.
  entry_->number().setUnit(2422);  // minutes
  EXPECT_EQ(paste("1:30"), (std::vector<Call>{{90, ""}}));
  // Once -60 + 30: the sign belongs to the whole value.
  EXPECT_EQ(paste("-01:30"), (std::vector<Call>{{-90, ""}}));
  EXPECT_EQ(paste("2:00 - -0:30"), (std::vector<Call>{{120, "-"}, {-30, ""}}));
}

}  // namespace

// What a paste leaves on the tape and the entry line through the real engines, for texts whose
// numbers, signs, separators and line breaks meet in awkward ways.
class PasteResultTest : public EngineFixture<CalculatorEngine> {
 protected:
  // Builds the engine for a syntax number: 262 is the adding machine, 263 RPN, and everything else
  // gets the calculator. shell::syntax is set to the same number, so the setting and the engine
  // agree. Each engine works on the fixture's own tape, bars and entry line, which must outlive
  // it.
  std::unique_ptr<Engine> makeEngine(int16_t syntax) {
    shell::syntax = syntax;
    if (syntax == 262) return std::make_unique<AddingMachineEngine>(*tape_, *memory_, *entry_, *trig_);
    if (syntax == 263) return std::make_unique<RpnEngine>(*tape_, *memory_, *entry_, *trig_);
    return std::make_unique<CalculatorEngine>(*tape_, *memory_, *entry_, *trig_);
  }
  // The tape as drawn, one line after another separated by '|'.
  std::string tapeText() {
    std::string text;
    // The separator is added only once some text is there, so blank lines at the very top of the
    // tape leave no mark. Further down a blank line shows as two bars in a row, as in 1.00 T||1.00
    // =.
    for (const std::string& line : tapeLines()) text += (text.empty() ? "" : "|") + line;
    return text;
  }
};

// Runs the texts through command 33, which records the lines, 363, which records the bare numbers,
// and 364, which replays them as keys. A number without an operator gets the default of its
// syntax: '=' in the calculator, '+' on the adding machine and E in RPN. Thus 1 1 1 replays as
// three separate totals, as a sum of 3.00, or as three entries with 1.00 shown.
TEST_F(PasteResultTest, TrickyTextsOnTheTapeAndTheEntryLine) {
  // For 5 - -3 the calculator works out 5 - (-3) = 8. The adding machine reads the operator as
  // belonging to the number before it, so it posts -5 and then -3 and shows -8. Under 363 no
  // operators are taken, so a minus right before a digit becomes a sign: -1-1-1 gives -1.00 three
  // times, where 33 gives -1.00, 1.00 and 1.00. 1e999 is beyond the double range, so the paste
  // stops at once with result 0 and nothing on the tape.
  struct Case {
    int16_t syntax;
    int16_t command;
    const char* text;
    const char* tape;
    const char* shown;
    int16_t result;
  } cases[] = {
      {261, 33, "1+1+1+1", "1.00 +|1.00 +|1.00 +|1.00 =", "0.00", 1},
      {261, 363, "1+1+1+1", "1.00 #|1.00 #|1.00 #|1.00 #", "0.00", 1},
      {261, 364, "1+1+1+1", "1.00 +|1.00 +|1.00 +|1.00 =|4.00 T", "4.00", 1},
      {262, 364, "1+1+1+1", "1.00 +|1.00 +|1.00 +|1.00 +", "4.00", 1},
      {263, 364, "1+1+1+1", "1.00 +|1.00 +|1.00 +|1.00 E", "1.00", 1},
      {261, 33, "1 1 1", "1.00 =|1.00 =|1.00 =", "0.00", 1},
      {261, 363, "1 1 1", "1.00 #|1.00 #|1.00 #", "0.00", 1},
      {261, 364, "1 1 1", "1.00 =|1.00 T||1.00 =|1.00 T||1.00 =|1.00 T", "1.00", 1},
      {262, 364, "1 1 1", "1.00 +|1.00 +|1.00 +", "3.00", 1},
      {263, 364, "1 1 1", "1.00 E|1.00 E|1.00 E", "1.00", 1},
      {261, 33, "12.00\t +\r\n12.00\t T\r\n", "12.00 +|12.00 T", "0.00", 1},
      {261, 363, "12.00\t +\r\n12.00\t T\r\n", "12.00 #|12.00 #", "0.00", 1},
      {261, 364, "12.00\t +\r\n12.00\t T\r\n", "12.00 +", "12.00", 1},
      {262, 364, "12.00\t +\r\n12.00\t T\r\n", "12.00 +|12.00 T", "12.00", 1},
      {263, 364, "12.00\t +\r\n12.00\t T\r\n", "12.00 +", "12.00", 1},
      {261, 33, "5 - -3", "5.00 -|-3.00 =", "0.00", 1},
      {261, 363, "5 - -3", "5.00 #|-3.00 #", "0.00", 1},
      {261, 364, "5 - -3", "5.00 -|-3.00 =|8.00 T", "8.00", 1},
      {262, 364, "5 - -3", "5.00 -|-3.00 +", "-8.00", 1},
      {263, 364, "5 - -3", "5.00 -|-3.00 E", "-3.00", 1},
      {261, 33, "-.5-.5", "-0.50 -|0.50 =", "0.00", 1},
      {261, 363, "-.5-.5", "-0.50 #|-0.50 #", "0.00", 1},
      {261, 364, "-.5-.5", "-0.50 -|0.50 =|-1.00 T", "-1.00", 1},
      {262, 364, "-.5-.5", "-0.50 -|0.50 +", "1.00", 1},
      {263, 364, "-.5-.5", "-0.50 -|0.50 E", "0.50", 1},
      {261, 33, "1e5+2e-3-1E+2", "100,000.00 +|0.00 -|100.00 =", "0.00", 1},
      {261, 363, "1e5+2e-3-1E+2", "100,000.00 #|0.00 #|-100.00 #", "0.00", 1},
      {261, 364, "1e5+2e-3-1E+2", "100,000.00 +|0.00 -|100.00 =|99,900.00 T", "99,900.00", 1},
      {262, 364, "1e5+2e-3-1E+2", "100,000.00 +|0.00 -|100.00 +", "100,100.00", 1},
      {263, 364, "1e5+2e-3-1E+2", "100,000.00 +|0.00 -|100.00 E", "100.00", 1},
      {261, 33, "1\r\n\r\n\r\n2\r\n", "1.00 =|||2.00 =", "0.00", 1},
      {261, 363, "1\r\n\r\n\r\n2\r\n", "1.00 #|||2.00 #", "0.00", 1},
      {261, 364, "1\r\n\r\n\r\n2\r\n", "1.00 =|1.00 T|||2.00 =|2.00 T", "2.00", 1},
      {262, 364, "1\r\n\r\n\r\n2\r\n", "1.00 +|||2.00 +", "3.00", 1},
      {263, 364, "1\r\n\r\n\r\n2\r\n", "1.00 E|||2.00 E", "2.00", 1},
      {261, 33, "\n\n1\n\n", "1.00 =", "0.00", 1},
      {261, 363, "\n\n1\n\n", "1.00 #", "0.00", 1},
      {261, 364, "\n\n1\n\n", "1.00 =|1.00 T", "1.00", 1},
      {262, 364, "\n\n1\n\n", "1.00 +", "1.00", 1},
      {263, 364, "\n\n1\n\n", "1.00 E", "1.00", 1},
      {261, 33, "1,234,567.89 x 2 =", "1,234,567.89 x|2.00 =", "0.00", 1},
      {261, 363, "1,234,567.89 x 2 =", "1,234,567.89 #|2.00 #", "0.00", 1},
      {261, 364, "1,234,567.89 x 2 =", "1,234,567.89 x|2.00 =|2,469,135.78 T", "2,469,135.78", 1},
      {262, 364, "1,234,567.89 x 2 =", "1,234,567.89 x|2.00 =|2,469,135.78 T", "2,469,135.78", 1},
      {263, 364, "1,234,567.89 x 2 =", "1,234,567.89 x|2.00 E", "2.00", 1},
      {261, 33, "Total: $12.00", "12.00 =", "0.00", 1},
      {261, 363, "Total: $12.00", "12.00 #", "0.00", 1},
      {261, 364, "Total: $12.00", "12.00 =|12.00 T", "12.00", 1},
      {262, 364, "Total: $12.00", "12.00 +", "12.00", 1},
      {263, 364, "Total: $12.00", "12.00 E", "12.00", 1},
      {261, 33, "3 q 4 r", "3.00 q|4.00 r", "0.00", 1},
      {261, 363, "3 q 4 r", "3.00 #|4.00 #", "0.00", 1},
      {261, 364, "3 q 4 r", "", "0.25", 1},
      {262, 364, "3 q 4 r", "", "0.25", 1},
      {263, 364, "3 q 4 r", "", "0.25", 1},
      {261, 33, "9 q", "9.00 q", "0.00", 1},
      {261, 363, "9 q", "9.00 #", "0.00", 1},
      {261, 364, "9 q", "", "3.00", 1},
      {262, 364, "9 q", "", "3.00", 1},
      {263, 364, "9 q", "", "3.00", 1},
      {261, 33, "--5", "-5.00 =", "0.00", 1},
      {261, 363, "--5", "-5.00 #", "0.00", 1},
      {261, 364, "--5", "-5.00 =|-5.00 T", "-5.00", 1},
      {262, 364, "--5", "-5.00 +", "-5.00", 1},
      {263, 364, "--5", "-5.00 E", "-5.00", 1},
      {261, 33, "5--", "5.00 -", "0.00", 1},
      {261, 363, "5--", "5.00 #", "0.00", 1},
      {261, 364, "5--", "5.00 -", "5.00", 1},
      {262, 364, "5--", "5.00 -", "-5.00", 1},
      {263, 364, "5--", "5.00 -", "-5.00", 1},
      {261, 33, ".5.5", "0.50 =", "0.00", 1},
      {261, 363, ".5.5", "0.50 #", "0.00", 1},
      {261, 364, ".5.5", "0.50 =|-0.50 T", "-0.50", 1},
      {262, 364, ".5.5", "0.50 +", "0.50", 1},
      {263, 364, ".5.5", "0.50 E", "0.50", 1},
      {261, 33, "1..2", "1.00 =", "0.00", 1},
      {261, 363, "1..2", "1.00 #", "0.00", 1},
      {261, 364, "1..2", "1.00 =|1.00 T", "1.00", 1},
      {262, 364, "1..2", "1.00 +", "1.00", 1},
      {263, 364, "1..2", "1.00 E", "1.00", 1},
      {261, 33, "1,,2", "12.00 =", "0.00", 1},
      {261, 363, "1,,2", "12.00 #", "0.00", 1},
      {261, 364, "1,,2", "12.00 =|12.00 T", "12.00", 1},
      {262, 364, "1,,2", "12.00 +", "12.00", 1},
      {263, 364, "1,,2", "12.00 E", "12.00", 1},
      {261, 33, "e5", "5.00 =", "0.00", 1},
      {261, 363, "e5", "5.00 #", "0.00", 1},
      {261, 364, "e5", "5.00 =|5.00 T", "5.00", 1},
      {262, 364, "e5", "5.00 +", "5.00", 1},
      {263, 364, "e5", "5.00 E", "5.00", 1},
      {261, 33, "5e", "5.00 =", "0.00", 1},
      {261, 363, "5e", "5.00 #", "0.00", 1},
      {261, 364, "5e", "5.00 =|5.00 T", "5.00", 1},
      {262, 364, "5e", "5.00 +", "5.00", 1},
      {263, 364, "5e", "5.00 E", "5.00", 1},
      {261, 33, "5-e3", "5.00 -|3.00 =", "0.00", 1},
      {261, 363, "5-e3", "5.00 #|3.00 #", "0.00", 1},
      {261, 364, "5-e3", "5.00 -|3.00 =|2.00 T", "2.00", 1},
      {262, 364, "5-e3", "5.00 -|3.00 +", "-2.00", 1},
      {263, 364, "5-e3", "5.00 -|3.00 E", "3.00", 1},
      {261, 33, "100 x 15 %", "100.00 x|15.00 %", "0.00", 1},
      {261, 363, "100 x 15 %", "100.00 #|15.00 #", "0.00", 1},
      {261, 364, "100 x 15 %", "100.00 x", "0.15", 1},
      {262, 364, "100 x 15 %", "100.00 x|15.00 %|15.00 T", "15.00", 1},
      {263, 364, "100 x 15 %", "100.00 x", "0.15", 1},
      {261, 33, "2^3=", "2.00 ^|3.00 =", "0.00", 1},
      {261, 363, "2^3=", "2.00 #|3.00 #", "0.00", 1},
      {261, 364, "2^3=", "2.00 ^|3.00 =|0.00 T", "0.00", 1},
      {262, 364, "2^3=", "2.00 ^|3.00 =|8.00 T", "8.00", 1},
      {263, 364, "2^3=", "2.00 ^|3.00 E", "3.00", 1},
      {261, 33, "10/4=", "10.00 /|4.00 =", "0.00", 1},
      {261, 363, "10/4=", "10.00 #|4.00 #", "0.00", 1},
      {261, 364, "10/4=", "10.00 /|4.00 =|2.50 T", "2.50", 1},
      {262, 364, "10/4=", "10.00 /|4.00 =|2.50 T", "2.50", 1},
      {263, 364, "10/4=", "10.00 /|4.00 E", "4.00", 1},
      {261, 33, "0.5+0.25=", "0.50 +|0.25 =", "0.00", 1},
      {261, 363, "0.5+0.25=", "0.50 #|0.25 #", "0.00", 1},
      {261, 364, "0.5+0.25=", "0.50 +|0.25 =|0.75 T", "0.75", 1},
      {262, 364, "0.5+0.25=", "0.50 +|0.50 T", "0.50", 1},
      {263, 364, "0.5+0.25=", "0.50 +|0.25 E", "0.25", 1},
      {261, 33, "5 Total 6", "5.00 T||6.00 =", "0.00", 1},
      {261, 363, "5 Total 6", "5.00 #|6.00 #", "0.00", 1},
      {261, 364, "5 Total 6", "6.00 =|6.00 T", "6.00", 1},
      {262, 364, "5 Total 6", "6.00 +", "6.00", 1},
      {263, 364, "5 Total 6", "6.00 E", "6.00", 1},
      {261, 33, "7-\n\n8+", "7.00 -||8.00 +", "0.00", 1},
      {261, 363, "7-\n\n8+", "7.00 #||8.00 #", "0.00", 1},
      {261, 364, "7-\n\n8+", "7.00 -||8.00 +", "-1.00", 1},
      {262, 364, "7-\n\n8+", "7.00 -||8.00 +", "1.00", 1},
      {263, 364, "7-\n\n8+", "7.00 -||8.00 +", "1.00", 1},
      {261, 33, "1\n2\n3\n", "1.00 =|2.00 =|3.00 =", "0.00", 1},
      {261, 363, "1\n2\n3\n", "1.00 #|2.00 #|3.00 #", "0.00", 1},
      {261, 364, "1\n2\n3\n", "1.00 =|1.00 T||2.00 =|2.00 T||3.00 =|3.00 T", "3.00", 1},
      {262, 364, "1\n2\n3\n", "1.00 +|2.00 +|3.00 +", "6.00", 1},
      {263, 364, "1\n2\n3\n", "1.00 E|2.00 E|3.00 E", "3.00", 1},
      {261, 33, "-1-1-1", "-1.00 -|1.00 -|1.00 =", "0.00", 1},
      {261, 363, "-1-1-1", "-1.00 #|-1.00 #|-1.00 #", "0.00", 1},
      {261, 364, "-1-1-1", "-1.00 -|1.00 -|1.00 =|-3.00 T", "-3.00", 1},
      {262, 364, "-1-1-1", "-1.00 -|1.00 -|1.00 +", "1.00", 1},
      {263, 364, "-1-1-1", "-1.00 -|1.00 -|1.00 E", "1.00", 1},
      {261, 33, "1e999+2", "", "0.00", 0},
      {261, 363, "1e999+2", "", "0.00", 0},
      {261, 364, "1e999+2", "", "0.00", 0},
      {262, 364, "1e999+2", "", "0.00", 0},
      {263, 364, "1e999+2", "", "0.00", 0},
      {261, 33, "4 x 5 S", "4.00 x|5.00 S", "0.00", 1},
      {261, 363, "4 x 5 S", "4.00 #|5.00 #", "0.00", 1},
      {261, 364, "4 x 5 S", "4.00 x|4.00 S", "4.00", 1},
      {262, 364, "4 x 5 S", "4.00 x|0.00 S", "0.00", 1},
      {263, 364, "4 x 5 S", "4.00 x|0.00 S", "0.00", 1},
      {261, 33, "12+ST", "12.00 +", "0.00", 1},
      {261, 363, "12+ST", "12.00 #", "0.00", 1},
      {261, 364, "12+ST", "12.00 +", "0.00", 1},
      {262, 364, "12+ST", "12.00 +", "12.00", 1},
      {263, 364, "12+ST", "12.00 +", "12.00", 1},
  };
  // The order of the rows matters. engine::pendingOp is process-wide and reset only in SetUp, so
  // an operator left waiting by one row meets the next replay. After 5-- the calculator's .5.5
  // gives 0 - 0.5 = -0.50, and after 100 x 15 % its 2^3= gives 0 x 8 = 0.00. Moving, adding or
  // removing a row can change the results expected below it.
  for (const Case& c : cases) {
    tape_->clear();
    // A new engine for each row starts with an empty accumulator, so no amount is carried over
    // from the row before.
    auto engine = makeEngine(c.syntax);
    const int16_t result = engine->pasteText(c.text, c.command);
    // Many rows share the same text, so the syntax and the command are needed as well to find the
    // one that failed.
    const std::string where = std::to_string(c.syntax) + " " + std::to_string(c.command) + " " + c.text;
    EXPECT_EQ(tapeText(), c.tape) << where;
    EXPECT_EQ(shown(), c.shown) << where;
    EXPECT_EQ(result, c.result) << where;
  }
}

// The texts that once took minutes, because each search after a number ran on to the end of the
// text: a column of numbers, one long sum, numbers between blanks. The adding machine's total
// counts every number the paste took.
TEST_F(PasteResultTest, LongTextsPasteEveryNumber) {
  // The count sets the expected totals: 100,000 times 12.5 is 1,250,000 and 100,000 times 1 is
  // 100,000. It is a compile-time constant, so the lambda below can use it without capturing it.
  constexpr int count = 100000;
  auto repeated = [](const std::string& piece) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  struct Case {
    std::string text;
    const char* lastLine;
    const char* shown;
  } cases[] = {
      {repeated("12.5\r\n"), "12.50 +", "1,250,000.00"},
      {repeated("1+"), "1.00 +", "100,000.00"},
      {repeated("1 "), "1.00 +", "100,000.00"},
  };
  for (const Case& c : cases) {
    tape_->clear();
    // The running total begins at zero with each new engine; with a shared one the second text
    // would end at 1,350,000.00.
    auto engine = makeEngine(262);
    EXPECT_EQ(engine->pasteText(c.text.c_str(), 364), 1);
    // The tape drops its oldest lines once it is full, so counting lines would not show how many
    // numbers arrived. The last line shows that the end of the text was reached, and the total
    // below that no number was lost. The message quotes only eight characters, as the whole text
    // would flood the test log.
    EXPECT_EQ(tapeLines().back(), c.lastLine) << c.text.substr(0, 8);
    EXPECT_EQ(shown(), c.shown) << c.text.substr(0, 8);
  }
}
