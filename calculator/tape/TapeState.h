// The tape's process-wide values, kept in one place so that tests can start from a clean slate:
// the pending blank line after a total, the state of the selection's menu items, and the two
// drawing metrics the list box fixes when it asks for its item height.
#pragma once

#include <cstdint>

namespace tape {

// The tape never holds more lines than this; the oldest goes first.
inline constexpr int16_t maxLines = 150;

inline int16_t blankLinePending = 0;   // a 'T' line was added; the next non-blank line gets a gap
inline int16_t selectionState = 0;     // 1 while Cut, Copy, Delete and Copy Only Numbers are enabled
inline int16_t lineMargin = 0;         // dialogX(1)
inline int16_t symbolColumnWidth = 0;  // dialogX(12)

// Puts every value above back to its start value.
void resetState();

}  // namespace tape
