// Engine::pasteText: hands every number that the paste parser finds in pasted text to pasteLine,
// read in the entry line's current unit.
#include "calculator/engine/Engine.h"
#include "calculator/engine/PasteParser.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/Tape.h"

int16_t Engine::pasteText(const char* text, int16_t command) {
  static const char lineFeed[] = "\n";
  if (!text) return 1;
  PasteParser parser(text, shell::decimalCharacter, shell::thousandsSeparator, command == 363);
  PastedNumber number;
  int16_t result = 1;
  // Paste and Paste Only Numbers only add lines, and of a long text only the last 150 stay, so
  // the list box is handed those at the end. Use Paste calculates, and its error's message box
  // shows the tape as far as it got.
  const bool onlyAddsLines = command != menu_id::USE_PASTE;
  if (onlyAddsLines) tape_.holdList();
  while (result && parser.next(number)) {
    // The engine makes a blank tape line of each; whether it took it does not stop the paste.
    for (size_t line = 0; line < number.blankLines; ++line) pasteLine(command, 0.0, lineFeed);
    // The sign belongs to the whole value: "-01:30" in minutes is -90, not -60 + 30.
    const NumberFormat& format = entry_.number().format();
    const double value = number.text[0] == '-' ? -format.parseText(number.text + 1, number.length - 1)
                                               : format.parseText(number.text, number.length);
    result = pasteLine(command, value, number.operatorText);
  }
  if (onlyAddsLines) tape_.releaseList();
  return result;
}
