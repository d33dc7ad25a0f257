// The Windows start-up line: the win.ini key "load" (programs started as icons) or "run" of
// section "windows", a list of program paths separated by commas, blanks or semicolons. Reads it
// into the work buffer; knows nothing of installations.
#pragma once

#include "windows.h"

// Whether the line is not empty and contains text anywhere (case-sensitive).
BOOL isOnStartupLine(LPCSTR text, WORD useLoadLine);
// Appends ",path" unless the line already holds path (path alone when the line is empty) and
// writes the line back in any case. FALSE when it could not be written, or when the longer line
// would not fit the work buffer (the line is then left as it was).
BOOL addToStartupLine(LPCSTR path, WORD useLoadLine);
// Removes the first entry that begins with path, up to the separator after it; the entry that
// ends the line takes the separator before it along. Nothing is written when path is not there.
void removeFromStartupLine(LPCSTR path, WORD useLoadLine);
