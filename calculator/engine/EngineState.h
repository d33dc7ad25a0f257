// The engine's process-wide values: they outlive every engine object, so a change of syntax
// keeps them. Kept in one place so that tests can start from a clean slate.
#pragma once

#include <cstdint>
#include <memory>

#include "calculator/engine/Number.h"

namespace engine {

inline constexpr const char* RANGE_MESSAGE = "Value Outside of Legal Range!";

// Text of the arithmetic error raised during the current key, null when none.
inline const char* mathError = nullptr;

// The calculator syntax's operator waiting for its right operand.
inline int16_t pendingOp = '=';

// The adding-machine syntax's registers.
inline double lastItem = 0.0;                    // the last amount posted with '+' or '-'
inline double lastProduct = 0.0;                 // the result of the last 'x', '/' or product '='
inline std::unique_ptr<Number> productRegister;  // made on the syntax's first arithmetic step
inline int16_t lastReplayedKey = 0;              // key of the line replayed before

// The argument collector of the multi-argument functions.
inline double firstArg = 0.0;    // first argument, or the base of x^y
inline double rateArg = 0.0;     // annual rate as a fraction
inline double depositArg = 0.0;  // monthly deposit of Inv
inline double financeKey = 0.0;  // the finance key whose rate is being collected

// Clears the floating-point status (and errno) before arithmetic whose errors must be reported.
void beginArithmetic();
// Records RANGE_MESSAGE in mathError when the arithmetic since beginArithmetic divided by zero,
// overflowed, had an invalid operand or a library function reported a range or domain error.
// Returns 1 when an error is pending.
int16_t endArithmetic();

// Puts the values above (and unitOverride) back to their start values.
void resetState();

}  // namespace engine
