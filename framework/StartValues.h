// The program-wide start values of the framework (instance handles, dialog base units) and the
// conversion of dialog units to pixels that every layout of both programs goes through.
// Written once by startFramework before the first window; holds no other state.
#pragma once

#include "windows.h"

extern HINSTANCE instanceHandle;
extern HINSTANCE previousInstance;
extern WORD baseX;  // horizontal dialog base unit
extern WORD baseY;  // vertical dialog base unit

// Stores both handles and the dialog base units of GetDialogBaseUnits.
void startFramework(HINSTANCE instance, HINSTANCE previous);
// (v * base) / divisor, base being baseX for a divisor of 4 and baseY otherwise. Only the low
// 16 bits of the product count and they divide as an unsigned number, so a product above
// 65535 wraps first, as the programs' layouts have always had it. A divisor of 0 gives 0.
WORD dialogUnits(int v, int divisor);
WORD dialogX(int v);
WORD dialogY(int v);
