// The worked sequences of the three syntaxes and of the functions, typed on the keyboard or
// clicked on the bars of a freshly started calculator: the entry line and the tape at the end.
#include <string>
#include <vector>

#include "testing/SumoraRun.h"

namespace blackbox {
namespace {

struct Sequence {
  const char* setup;  // script lines before the keys (syntax, decimals, modes)
  const char* keys;   // script lines of the sequence
  const char* entry;
  std::vector<std::string> tape;
};

class ProgramWorkedSequencesTest : public SumoraRun {
 protected:
  void check(const std::vector<Sequence>& table) {
    for (const Sequence& row : table) {
      SCOPED_TRACE(std::string(row.setup) + row.keys);
      std::vector<Screen> screens = runExpecting(std::string(row.setup) + row.keys + "dump\n", 1);
      EXPECT_EQ(screens[0].entry, row.entry);
      EXPECT_EQ(screens[0].tape, row.tape);
    }
  }
};

constexpr const char* decimals2 = "menu Configure/Decimals/Number/2\n";
constexpr const char* addingMachine = "menu Configure/Syntax/Sumora\n";
constexpr const char* rpn = "menu Configure/Syntax/RPN\n";

TEST_F(ProgramWorkedSequencesTest, CalculatorSyntax) {
  check({
      {"", "type 2+3*4=\n", "20", {"2 +", "3 x", "4 =", "20 T"}},
      {"", "type 2+3*4=20==\n", "20", {"2 +", "3 x", "4 =", "20 T", "", "20 =", "20 T", "", "20 =", "20 T"}},
      {decimals2, "type 200*15%=\n", "30.00", {"200.00 x", "0.15 =", "30.00 T"}},
      // Halfway rounds up, as on paper.
      {decimals2, "type 0.125+0.375=\n", "0.50", {"0.13 +", "0.38 =", "0.50 T"}},
      {"", "type 5+=\n", "10", {"5 +", "5 =", "10 T"}},
      {"", "type 7%\n", "0.07", {}},
      // Enter is '=', ',' is the decimal point, 'p' is percent.
      {"", "type 1,5*4\nkey Enter\ntype 50p\n", "0.5", {"1.5 x", "4 =", "6 T"}},
      // CE keeps the pending operation.
      {"", "type 2+5\nkey Delete\ntype 3=\n", "5", {"2 +", "3 =", "5 T"}},
      // After a result '.' starts a new entry; after an operator a digit replaces the entry.
      {"", "type 4=.5+\n", "0.5", {"4 =", "4 T", "", "0.5 +"}},
      // Cancellation rounding: 1000.1 - 1000 is 0.1, 0.3 - 0.1 is 0.2.
      {"",
       "type 1000.1-1000=\ntype 0.3-0.1=\n",
       "0.2",
       {"1,000.1 -", "1,000 =", "0.1 T", "", "0.3 -", "0.1 =", "0.2 T"}},
  });
}

TEST_F(ProgramWorkedSequencesTest, AddingMachineSyntax) {
  check({
      {addingMachine, "type 5+3+=\n", "8", {"5 +", "3 +", "8 T"}},
      {addingMachine, "type 5++\n", "10", {"5 +", "5 +"}},
      {addingMachine, "type 10+4-s\n", "6", {"10 +", "4 -", "6 S"}},
      {addingMachine, "type 200*15%+\n", "230", {"200 x", "15 %", "30 T", "", "230 +%"}},
      {addingMachine, "type 200*15%-\n", "170", {"200 x", "15 %", "30 T", "", "170 -%"}},
      {addingMachine, "type 6*7=+\n", "42", {"6 x", "7 =", "42 T", "", "42 +"}},
      {addingMachine, "type 2*3*4=\n", "24", {"2 x", "3 x", "4 =", "24 T"}},
      {addingMachine, "type 5+s+\n", "10", {"5 +", "5 S", "5 +"}},
      {addingMachine, "type 50%10+\n", "10.5", {"50 %", "0.5 T", "", "10 +"}},
  });
}

TEST_F(ProgramWorkedSequencesTest, RpnSyntax) {
  check({
      {rpn, "type 2E3+\n", "5", {"2 E", "3 +"}},
      {rpn, "type 5E3-\n", "2", {"5 E", "3 -"}},
      {rpn, "type 2E3E4+*\n", "14", {"2 E", "3 E", "4 +", "2 xE"}},
      {rpn, "type 2E10^\n", "1,024", {"2 E", "10 ^"}},
      {rpn, "type 1000E8%E30P\n", "7.3376457387938", {"1,000 E", "0.08 E", "30 P"}},
      {rpn, "type 3+\n", "3", {"3 +"}},
      {rpn, "type 4EE*\n", "16", {"4 E", "4 E", "4 xE"}},
      {rpn, "type 2E3E\nkey Esc\ntype 5+\n", "5", {"2 E", "3 E", "", "5 +"}},
      {rpn, "type 7%E\n", "0.07", {"0.07 E"}},
      {rpn, "type 2E\nclick 3\nclick +\n", "5", {"2 E", "3 +"}},
  });
}

TEST_F(ProgramWorkedSequencesTest, FinanceFunctions) {
  check({
      {decimals2, "type 1000P8%30=\n", "7.34", {"1,000.00 P", "8.00 %", "30.00 =", "7.34 T"}},
      {decimals2, "type 500L8%30=\n", "68,141.75", {"500.00 L", "8.00 %", "30.00 =", "68,141.75 T"}},
      {decimals2,
       "type 500\nclick Fund\ntype 8%30=\n",
       "68,596.03",
       {"500.00 F", "8.00 %", "30.00 =", "68,596.03 T"}},
      {decimals2,
       "type 1000I6%100=10=\n",
       "18,207.33",
       {"1,000.00 I", "6.00 %", "100.00 =", "10.00 =", "18,207.33 T"}},
      {decimals2,
       "type 1000\nclick Dflt\ntype 5%10=\n",
       "613.91",
       {"1,000.00 D", "5.00 %", "10.00 =", "613.91 T"}},
      {decimals2, "type 2\nclick X^Y\ntype 10=\n", "1,024.00", {"2.00 ^", "10.00 =", "1,024.00 T"}},
      // The waiting '+' survives a rate completed with '%'.
      {decimals2, "type 2+1000P8%30=\n", "9.34", {"2.00 +", "1,000.00 P", "8.00 %", "30.00 =", "9.34 T"}},
      // A function key as the last argument's key starts that function with the result.
      {decimals2, "type 1000P8%30L\n", "7.34", {"1,000.00 P", "8.00 %", "30.00 L"}},
      {addingMachine, "type 1000P8%30+\n", "7.3376457387938", {"1,000 P", "8 %", "30 +"}},
      {rpn, "type 1000E8%E30P\n", "7.3376457387938", {"1,000 E", "0.08 E", "30 P"}},
  });
}

TEST_F(ProgramWorkedSequencesTest, ScientificFunctionsOnTheBars) {
  check({
      {"", "type 30\nclick Sin\n", "0.5", {}},
      {"", "click Rad\nclick Pi\nclick Sin\n", "1.2246467991474e-16", {}},
      {decimals2, "click Rad\nclick Pi\nclick Sin\n", "0.00", {}},
      {"", "click Inv\ntype 1\nclick Tan\n", "45", {}},
      {"", "click Inv\nclick Hyp\ntype 0.5\nclick Tan\n", "0.54930614433405", {}},
      {"", "key Alt+i\nkey Alt+y\ntype 0.5\nkey Alt+s\n", "0.4812118250596", {}},
      {"", "type 2\nclick Inv\nclick Log\n", "100", {}},
      {"", "type 5\nclick N!\n", "120", {}},
      {"", "type 2\nclick Sqrt\n", "1.4142135623731", {}},
      {"", "type 8\nclick 1/X\n", "0.125", {}},
      {"", "type 1\nclick Inv\nclick Ln\n", "2.718281828459", {}},
      // Inv is one-shot: the second Sin is a plain sine.
      {"", "click Inv\ntype 1\nclick Sin\ntype 90\nclick Sin\n", "1", {}},
      // The modes work through their accelerators while the trigonometry bar is hidden.
      {"menu Configure/Components/Trigonometry\n", "key Alt+r\nkey Alt+p\nkey Alt+o\n", "-1", {}},
  });
}

}  // namespace
}  // namespace blackbox
