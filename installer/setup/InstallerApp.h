// The installer's run: the start values, the resources, the main dialog and its message loop.
#pragma once

#include "windows.h"

// The quit message's wParam; 1 when the main dialog could not be made.
int runInstaller(HINSTANCE instance, HINSTANCE previousInstance);
