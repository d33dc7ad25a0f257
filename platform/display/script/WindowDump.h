// The one-line JSON description of what every top-level window shows, written by the script
// display's `dump` and by every display for SUMORA_DUMP. Reads windows only through the
// Windows calls (and draws owner-drawn list items off-screen); changes nothing but the
// records of message boxes and beeps, which it takes.
#pragma once

#include <string>

namespace platform {

// Windows in z-order, front first: class, caption, frame, state, menu (every item), children
// (recursively; list boxes with every item, its text runs and selection); the clipboard's
// formats with their contents; the message boxes shown and the beeps rung since the last dump.
std::string dumpWindows();

// SUMORA_DUMP=FILE: installs the SIGUSR1 handler once (nothing without the variable), and
// writes the dump to FILE atomically when a signal came since the last call. Displays call
// serviceDumpRequest from pumpEvents.
void installDumpOnSignal();
void serviceDumpRequest();

}  // namespace platform
