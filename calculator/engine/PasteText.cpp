// Engine::pasteText: hands every number that the paste parser finds in pasted text to pasteLine,
// read in the entry line's current unit.
#include "calculator/engine/Engine.h"
#include "calculator/engine/PasteParser.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/ShellState.h"

int16_t Engine::pasteText(const char* text, int16_t command) {
  static const char lineFeed[] = "\n";
  if (!text) return 1;
  PasteParser parser(text, shell::decimalCharacter, shell::thousandsSeparator, command == 363);
  PastedNumber number;
  int16_t result = 1;
  while (result && parser.next(number)) {
    // The engine makes a blank tape line of each; whether it took it does not stop the paste.
    for (size_t line = 0; line < number.blankLines; ++line) pasteLine(command, 0.0, lineFeed);
    // The sign belongs to the whole value: "-01:30" in minutes is -90, not -60 + 30.
    const NumberFormat& format = entry_.number().format();
    const double value = number.text[0] == '-' ? -format.parseText(number.text + 1, number.length - 1)
                                               : format.parseText(number.text, number.length);
    result = pasteLine(command, value, number.operatorText);
  }
  return result;
}
