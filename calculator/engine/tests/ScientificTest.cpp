// The one-argument functions, pi and the Inv, Hyp and angle-mode state, in every syntax: the
// functions act on the entry value alone, so each syntax must show the same.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/RpnEngine.h"
#include "calculator/engine/tests/EngineFixture.h"

namespace {

constexpr int SIN = 1001, COS = 1002, TAN = 1003, PI = 1006, LN = 1007;
constexpr int DEG = 1004, RAD = 1005, INV = 1008, HYP = 1009;
constexpr const char* RANGE = "Value Outside of Legal Range!";
constexpr const char* WHOLE = "Factorial Requires A Positive Whole Number!";

template <class SyntaxEngine>
class ScientificTest : public EngineFixture<SyntaxEngine> {
 protected:
  void SetUp() override {
    EngineFixture<SyntaxEngine>::SetUp();
    shell::decimals = -1;
  }

  // Types number, then presses keys; the bar's state keys go to the trigonometry bar the way
  // its accelerators do, with the bar hidden.
  void run(const char* number, std::initializer_list<int> keys) {
    this->press(number);
    for (int key : keys) {
      if (key == DEG || key == RAD || key == INV || key == HYP) {
        this->trig_->flashButton(static_cast<int16_t>(key));
      } else {
        this->engine_->pressKey(static_cast<int16_t>(key));
      }
    }
  }
};

using Syntaxes = ::testing::Types<CalculatorEngine, AddingMachineEngine, RpnEngine>;
TYPED_TEST_SUITE(ScientificTest, Syntaxes);

struct Case {
  const char* number;
  std::initializer_list<int> keys;
  const char* shown;
};

TYPED_TEST(ScientificTest, FunctionsShowTheirResultWithoutATapeLine) {
  const Case cases[] = {
      {"30", {SIN}, "0.5"},  // 0.49999999999999994
      {"60", {COS}, "0.5"},
      {"", {RAD, PI, SIN}, "1.2246467991474e-16"},
      {"1", {INV, TAN}, "45"},
      {"0.5", {INV, HYP, TAN}, "0.54930614433405"},
      {"0.5", {INV, HYP, SIN}, "0.4812118250596"},
      {"2", {INV, HYP, COS}, "1.3169578969248"},
      {"1", {HYP, COS}, "1.5430806348152"},
      {"1", {RAD, HYP, SIN}, "1.1752011936438"},  // hyperbolic forms ignore the mode
      {"1", {HYP, SIN}, "1.1752011936438"},
      {"1", {RAD, INV, COS}, "0"},
      {"0.5", {INV, SIN}, "30"},
      {"2", {INV, 'l'}, "100"},
      {"1000", {'l'}, "3"},
      {"1", {INV, LN}, "2.718281828459"},
      {"1", {LN}, "0"},
      {"16", {'q'}, "4"},
      {"4", {'r'}, "0.25"},
      {"5", {'f'}, "120"},
      {"5", {'!'}, "120"},
      {"170", {'f'}, "7.257415615308e+306"},
      {"", {PI}, "3.1415926535898"},
  };
  for (const Case& c : cases) {
    this->press(std::string(1, CLEAR));
    this->trig_->flashButton(DEG);
    this->tape_->clear();
    this->run(c.number, c.keys);
    EXPECT_EQ(this->shown(), c.shown) << c.number << " " << *c.keys.begin();
    EXPECT_TRUE(this->tapeLines().empty()) << c.number;
  }
  EXPECT_EQ(this->beeps(), 0);
  EXPECT_TRUE(this->boxes().empty());
}

TYPED_TEST(ScientificTest, FixedDecimalsRoundATinySineToZero) {
  shell::decimals = 2;
  this->run("", {RAD, PI, SIN});
  EXPECT_EQ(this->shown(), "0.00");
}

struct ErrorCase {
  const char* number;
  std::initializer_list<int> keys;
  const char* message;
};

TYPED_TEST(ScientificTest, DomainAndRangeErrorsAreReportedOnce) {
  const ErrorCase cases[] = {
      {"0", {'r'}, RANGE},         {"4~", {'q'}, RANGE},     {"0", {'l'}, RANGE},
      {"1~", {LN}, RANGE},         {"2", {INV, SIN}, RANGE}, {"1", {INV, HYP, TAN}, RANGE},
      {"0", {'f'}, WHOLE},         {"2.5", {'f'}, WHOLE},    {"3~", {'f'}, WHOLE},
      {"176", {'f'}, RANGE},       {"171", {'f'}, RANGE},    {"175", {'!'}, RANGE},
      {"1000", {INV, 'l'}, RANGE},
  };
  for (const ErrorCase& c : cases) {
    this->press(std::string(1, CLEAR));
    this->tape_->clear();
    this->display_->clearMessageBoxes();
    this->run(c.number, c.keys);
    ASSERT_EQ(this->boxes().size(), 1u) << c.number;
    EXPECT_EQ(this->boxes()[0].text, c.message) << c.number;
    EXPECT_EQ(this->boxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(this->shown(), "0") << c.number;
    // The error line marks the place on the tape.
    EXPECT_EQ(this->tapeLines(), std::vector<std::string>{""}) << c.number;
  }
}

TYPED_TEST(ScientificTest, ModifiersAreOneShot) {
  TrigBar& trig = *this->trig_;
  this->run("1", {INV, HYP, 'l'});  // Log takes Inv only
  EXPECT_EQ(this->shown(), "10");
  EXPECT_EQ(trig.inverse, 0);
  EXPECT_EQ(trig.hyperbolic, 1);
  this->run("", {SIN});  // the waiting Hyp makes it sinh(10)
  EXPECT_EQ(this->shown(), "11,013.232874703");
  EXPECT_EQ(trig.hyperbolic, 0);
  this->run("", {RAD, INV, HYP});
  this->press(std::string(1, CLEAR));  // the clear key takes both off; the mode stays
  EXPECT_EQ(trig.inverse, 0);
  EXPECT_EQ(trig.hyperbolic, 0);
  EXPECT_EQ(trig.angleMode, RAD);
}

TYPED_TEST(ScientificTest, FunctionsLeaveAPendingOperationAlone) {
  // 2 + (square root of 9) in the two infix syntaxes; in RPN 2 E 9 q + does the same.
  const bool rpn = std::is_same_v<TypeParam, RpnEngine>;
  this->press(rpn ? "2E9q+" : "2+9q+");
  EXPECT_EQ(this->shown(), "5");
}

}  // namespace
