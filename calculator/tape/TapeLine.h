// One line of the tape: an amount with its unit and cached text, the two characters of the
// operator column and the key that produced it. A blank symbol marks a blank line.
#pragma once

#include <cstdint>

#include "calculator/engine/Number.h"

class TapeLine {
 public:
  // The number takes the current unit (or the engine's unit override). A symbol of 0 is derived
  // from the key: a blank for the new-line key 10, otherwise the key's low byte.
  TapeLine(double value, int16_t key, char symbol = 0, char prefix = ' ');
  // A line read from a tape file: the number comes with its own unit.
  TapeLine(Number number, int16_t key, char symbol, char prefix);

  bool isBlank() const { return symbol == ' '; }

  Number number;
  char prefix;
  char symbol;
  int16_t key;
};
