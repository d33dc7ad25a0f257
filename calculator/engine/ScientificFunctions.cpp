// The one-argument functions of the functions and trigonometry bars. Errors of the library
// functions are read from the floating-point status by applyFunction; only the factorial
// names its own error.
#include <cmath>

#include "calculator/engine/Engine.h"
#include "calculator/engine/EngineState.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/TrigBar.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
// Stored in single precision and used in double arithmetic.
constexpr float HALF = 0.5f;
constexpr float TWO = 2.0f;
constexpr float TEN = 10.0f;
// Beyond 170 the product leaves the double range; up to this limit that is reported as a range
// error of the arithmetic itself.
constexpr float FACTORIAL_LIMIT = 175.0f;

constexpr const char* FACTORIAL_MESSAGE = "Factorial Requires A Positive Whole Number!";

double factorial(double x) {
  double whole = 0.0;
  // A value that is not a number has a fractional part that is not 0.
  if (std::modf(x, &whole) != 0.0 || x < 1.0) {
    engine::mathError = FACTORIAL_MESSAGE;
    return 0.0;
  }
  if (x > FACTORIAL_LIMIT) {
    engine::mathError = engine::RANGE_MESSAGE;
    return 0.0;
  }
  double product = 1.0;
  for (; x > 1.0; x -= 1.0) product *= x;
  return product;
}

double inverseTrig(int16_t key, double x, bool hyperbolic, bool degrees) {
  double r;
  if (hyperbolic) {
    switch (key) {
      case trig_key::SIN:
        r = std::log(x + std::pow(x * x + 1.0, HALF));
        break;
      case trig_key::COS:
        r = std::log(x + std::pow(x * x - 1.0, HALF));
        break;
      default:
        r = std::log((1.0 + x) / (1.0 - x)) / TWO;
        break;
    }
    return r;
  }
  switch (key) {
    case trig_key::SIN:
      r = std::asin(x);
      break;
    case trig_key::COS:
      r = std::acos(x);
      break;
    default:
      r = std::atan(x);
      break;
  }
  return degrees ? r * RADIANS_TO_DEGREES : r;
}

double trig(int16_t key, double x, bool hyperbolic, bool degrees) {
  // The hyperbolic forms ignore the angle mode.
  if (!hyperbolic && degrees) x *= DEGREES_TO_RADIANS;
  switch (key) {
    case trig_key::SIN:
      return hyperbolic ? std::sinh(x) : std::sin(x);
    case trig_key::COS:
      return hyperbolic ? std::cosh(x) : std::cos(x);
    default:
      return hyperbolic ? std::tanh(x) : std::tan(x);
  }
}

}  // namespace

double Engine::scientificFunction(double x, int16_t key) {
  switch (key) {
    case 'r':
      return 1.0 / x;
    case 'q':
      return std::sqrt(x);
    case 'f':
    case '!':
      return factorial(x);
    // Inv is consumed by Log and Ln; Hyp waits for a trigonometric key.
    case 'l':
      return trig_.takeInverse() ? std::pow(TEN, x) : std::log10(x);
    case trig_key::LN:
      return trig_.takeInverse() ? std::exp(x) : std::log(x);
    case trig_key::SIN:
    case trig_key::COS:
    case trig_key::TAN: {
      const bool inverse = trig_.inverse != 0;
      const bool hyperbolic = trig_.hyperbolic != 0;
      const bool degrees = trig_.angleMode == trig_key::DEGREES;
      const double r = inverse ? inverseTrig(key, x, hyperbolic, degrees) : trig(key, x, hyperbolic, degrees);
      trig_.clearModifiers(0);
      return r;
    }
    default:
      return x;
  }
}
