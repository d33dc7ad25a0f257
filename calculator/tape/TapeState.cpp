/*
 * Sets the tape's shared values back to their initial zeros.
 */
#include "calculator/tape/TapeState.h"

namespace tape {

void resetState() {
  blankLinePending = 0;
  selectionState = 0;
  lineMargin = 0;
  symbolColumnWidth = 0;
}

}  // namespace tape
