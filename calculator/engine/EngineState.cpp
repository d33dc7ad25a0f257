#include "calculator/engine/EngineState.h"

#include <cerrno>
#include <cfenv>

namespace engine {

void beginArithmetic() {
  std::feclearexcept(FE_ALL_EXCEPT);
  errno = 0;
}

int16_t endArithmetic() {
  // Inexact results and underflows of plain arithmetic are normal; a library function that
  // underflows or leaves its domain says so through errno.
  if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) || errno == ERANGE || errno == EDOM) {
    if (!mathError) mathError = RANGE_MESSAGE;
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  errno = 0;
  return mathError ? 1 : 0;
}

void resetState() {
  mathError = nullptr;
  pendingOp = '=';
  unitOverride = 0;
  lastItem = 0.0;
  lastProduct = 0.0;
  productRegister.reset();
  lastReplayedKey = 0;
  firstArg = 0.0;
  rateArg = 0.0;
  depositArg = 0.0;
  financeKey = 0.0;
}

}  // namespace engine
