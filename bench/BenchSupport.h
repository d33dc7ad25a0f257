// Shared set-up of the benchmark programs: a private SUMORA_ROOT for the whole run, clean
// process-wide state before each benchmark, and the calculator's main window on the headless
// display driven through its own message loop. Measures nothing itself.
#pragma once

#include <string>

#include "testing/FreshDisplay.h"
#include "windows.h"

namespace bench {

// The root made for this run (removed at exit by the benchmark main).
const std::string& root();

// Puts the shell's, the engine's and the tape's process-wide values back to their start values
// and installs a fresh headless display, which it returns.
platform::HeadlessDisplay& freshState();

// Dispatches every message that can be had without waiting, through the calculator's accelerator
// table as WinMain's loop does: input, posted messages and paints.
void pumpUntilIdle(HWND mainWindow, HACCEL keys);

// Feeds one character to window as a keyboard types it (its key down, the character, key up).
void feedTyped(platform::HeadlessDisplay& display, HWND window, char character);

}  // namespace bench
