// The calculator's process-wide state, kept in one place so that tests can start from a clean
// slate: the start-up handles, the main window and its menu bar, and the display settings that
// the engine, the entry line and the tape all read.
#pragma once

#include <cstdint>

#include "windows.h"

namespace shell {

inline HWND mainWindow = 0;
inline HMENU menuBar = 0;
inline int16_t commandLock = 0;
inline int16_t fixedHeight = 0;
inline int16_t layoutBusy = 0;

// Display settings (menu commands and settings file).
inline int16_t decimals = -1;      // -1 As Needed, 0 to 4
inline int16_t syntax = 261;       // 261 calculator, 262 adding machine, 263 RPN
inline int16_t currentUnit = 241;  // 241 plain decimal; 2421 to 2425 seconds to years
inline int16_t currentUnitClass = 241;
inline int16_t redNegatives = 0;

// International separators from win.ini [Intl].
inline char thousandsSeparator = ',';
inline char decimalCharacter = '.';

// Puts every value above back to its start value.
void resetState();

}  // namespace shell
