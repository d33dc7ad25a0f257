// Help for the program: opens its own help file, the program file's name with ".hlp", on a
// topic. The help viewer itself is the platform's (WinHelp).
#pragma once

#include <cstdint>

#include "windows.h"

// WinHelp's result: FALSE when the file or the topic is missing (WinHelp has told the user).
BOOL showHelp(HWND window, uint32_t context);
