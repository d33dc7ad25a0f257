// The calculator's exchange with the clipboard: copying tape lines (plain text and RTF) or the
// entry line's text, and pasting text into the engine. The parsing of pasted text is the
// engine's pasteText (calculator/engine/PasteParser); this side only moves text to and from
// the clipboard.
#pragma once

#include <cstdint>

#include "framework/String.h"
#include "windows.h"

class Engine;
class EntryLine;
class Tape;

// Commands 32 (lines with their operators), 361 (only the numbers), 362 (the entry's text).
// The caller updates the paste items afterwards.
void copyToClipboard(int16_t command, const Tape& tape, const EntryLine& entry);
// Commands 33 (paste), 363 (paste only numbers), 364 (use paste).
void pasteFromClipboard(int16_t command, Engine& engine);
// Copies text with its terminating zero into new global memory and hands it to the open
// clipboard under format. False (after telling the user) when the memory cannot be had.
bool putClipboardText(UINT format, const String& text);
