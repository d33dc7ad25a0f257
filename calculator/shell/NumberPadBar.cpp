#include "calculator/shell/NumberPadBar.h"

#include "calculator/shell/ShellState.h"

NumberPadBar::NumberPadBar() : Bar("Numpad", 217, "NUMPAD", 54) {}

void NumberPadBar::setDecimalCaption() {
  if (!dialog()) return;
  // An empty sDecimal leaves the character 0, which numbers show as '.'; so does the button.
  char caption[2] = {shell::decimalCharacter ? shell::decimalCharacter : '.', 0};
  SetDlgItemText(dialog(), 46, caption);
}

void NumberPadBar::afterCreate() {
  setDecimalCaption();
}
