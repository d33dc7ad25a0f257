/*
 * Builds tape lines, either from a plain value in the current unit or from a finished number.
 */
#include "calculator/tape/TapeLine.h"

#include <utility>

#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"

namespace {

char derivedSymbol(int16_t key, char symbol) {
  if (symbol != 0) return symbol;
  if (key == key_code::NEW_LINE) return ' ';
  return static_cast<char>(key & 0xFF);
}

}  // namespace

TapeLine::TapeLine(double value, int16_t key, char symbol, char prefix)
    : number(value, shell::currentUnit, 0), prefix(prefix), symbol(derivedSymbol(key, symbol)), key(key) {}

// The symbol is stored as given: a 0 stays 0 and is not derived from the key.
TapeLine::TapeLine(Number number, int16_t key, char symbol, char prefix)
    : number(std::move(number)), prefix(prefix), symbol(symbol), key(key) {}
