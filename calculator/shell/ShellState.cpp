/*
 * Assigns the shared shell variables the values they are initialised with in the header; both
 * lists must agree.
 */
#include "calculator/shell/ShellState.h"

namespace shell {

void resetState() {
  mainWindow = 0;
  menuBar = 0;
  commandLock = 0;
  fixedHeight = 0;
  layoutBusy = 0;
  decimals = -1;
  syntax = 261;
  currentUnit = 241;
  currentUnitClass = 241;
  redNegatives = 0;
  thousandsSeparator = ',';
  decimalCharacter = '.';
}

}  // namespace shell
