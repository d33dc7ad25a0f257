// The calculator's run from start values to the end of its message loop, kept apart from
// WinMain so that tests can start the whole program inside their own process.
#pragma once

#include "windows.h"

// Returns the exit code that WM_QUIT carried, or 1 when the main window could not be made.
int runCalculator(HINSTANCE instance, HINSTANCE previousInstance, int showCommand);
