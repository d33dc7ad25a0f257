// The engine's process-wide values: they outlive every engine object, so a change of syntax
// keeps them. Kept in one place so that tests can start from a clean slate.
#pragma once

#include <cstdint>

#include "calculator/engine/Number.h"

namespace engine {

inline constexpr const char* RANGE_MESSAGE = "Value Outside of Legal Range!";

// Text of the arithmetic error raised during the current key, null when none.
inline const char* mathError = nullptr;

// The calculator syntax's operator waiting for its right operand.
inline int16_t pendingOp = '=';

// Clears the floating-point status (and errno) before arithmetic whose errors must be reported.
void beginArithmetic();
// Records RANGE_MESSAGE in mathError when the arithmetic since beginArithmetic divided by zero,
// overflowed, had an invalid operand or a library function reported a range or domain error.
// Returns 1 when an error is pending.
int16_t endArithmetic();

// Puts the values above (and unitOverride) back to their start values.
void resetState();

}  // namespace engine
