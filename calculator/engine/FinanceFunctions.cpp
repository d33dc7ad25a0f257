#include "calculator/engine/FinanceFunctions.h"

#include <cmath>

#include "calculator/engine/Engine.h"
#include "calculator/engine/EngineState.h"

namespace finance {

namespace {
// Stored in single precision and used in double arithmetic, as the figures users compare
// against were computed.
constexpr float MONTHS = 12.0f;
}  // namespace

double pmt(double a, double r, double t) {
  const double m = r / MONTHS;
  return a * m / (1.0 - std::pow(1.0 + m, -MONTHS * t));
}

double loan(double a, double r, double t) {
  return a / pmt(1.0, r, t);
}

double fund(double a, double r, double t) {
  return loan(a, r, t) * (1.0 + r / MONTHS);
}

double inv(double a, double r, double d, double t) {
  const double g = 1.0 + r / MONTHS;
  const double p = std::pow(g, MONTHS * t);
  return (1.0 - p) * d / (1.0 - g) + a * p;
}

double dflt(double a, double r, double t) {
  return a / std::pow(1.0 + r, t);
}

double threeArgument(int key, double a, double r, double t) {
  switch (key) {
    case 'D':
      return dflt(a, r, t);
    case 'F':
      return fund(a, r, t);
    case 'L':
      return loan(a, r, t);
    case 'P':
      return pmt(a, r, t);
    default:
      return 0.0;
  }
}

}  // namespace finance

// The collector's progress is functionState: 'R' the rate is due, 'I' the deposit of Inv,
// 'i', 'D', 'F', 'L', 'P' the years, '^' the exponent.
double Engine::collectArguments(double x, int16_t key) {
  switch (functionState_) {
    case 'R':
      engine::rateArg = key == '%' ? x / 100.0f : x;
      functionState_ = static_cast<int16_t>(engine::financeKey);
      break;
    case 'I':
      engine::depositArg = x;
      functionState_ = 'i';
      break;
    case 'D':
    case 'F':
    case 'L':
    case 'P':
      x = finance::threeArgument(functionState_, engine::firstArg, engine::rateArg, x);
      functionState_ = 0;
      break;
    case 'i':
      x = finance::inv(engine::firstArg, engine::rateArg, engine::depositArg, x);
      functionState_ = 0;
      break;
    case '^':
      x = std::pow(engine::firstArg, x);
      functionState_ = 0;
      break;
    default:
      break;
  }
  switch (key) {
    case 'D':
    case 'F':
    case 'I':
    case 'L':
    case 'P':
      // A key that completes one function and starts another hands it the first's result.
      engine::financeKey = key;
      functionState_ = 'R';
      engine::firstArg = x;
      break;
    case '^':
      functionState_ = '^';
      engine::firstArg = x;
      break;
    default:
      break;
  }
  return x;
}
