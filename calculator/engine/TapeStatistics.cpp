// Average, count, sum and sample deviation of the selected tape lines. Appends no line and
// leaves the accumulator and every syntax register alone.
#include <cmath>

#include "calculator/engine/Engine.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/LineList.h"
#include "calculator/tape/Tape.h"
#include "calculator/tape/TapeLine.h"
#include "windows.h"

namespace {
constexpr int16_t ADDING_MACHINE_SYNTAX = 262;
// Stored in single precision and used in double arithmetic.
constexpr float SQUARE = 2.0f;
constexpr float ROOT = 0.5f;
}  // namespace

double Engine::tapeStatistic(int16_t key) {
  LineList selected;
  tape_.selectedLines(selected);
  int n = selected.count();
  double sum = 0.0;
  double sumOfSquares = 0.0;
  for (const LineNode* node = selected.firstNode(); node; node = node->next) {
    const TapeLine* line = node->item;
    // Blank lines (new lines, clears, error marks) are no amounts.
    if (!line || line->isBlank()) {
      --n;
      continue;
    }
    double v = line->number.valueIn(shell::currentUnit);
    // Only the symbol decides: a percent add-on line (prefix '-', symbol '%') stays positive.
    if (shell::syntax == ADDING_MACHINE_SYNTAX && line->symbol == '-') v = -v;
    sum += v;
    if (key == 'd') sumOfSquares += v * v;
  }
  if (n <= 0) {
    MessageBox(shell::mainWindow, "No Valid Tape Lines Selected!", "Warning", MB_ICONINFORMATION);
    return 0.0;
  }
  switch (key) {
    case 'a':
      return sum / n;
    case 'c':
      return n;
    case 'm':
      return sum;
    case 'd': {
      if (n == 1) return 0.0;
      const double mean = sum / n;
      // The absolute value keeps rounding from producing a negative radicand.
      return std::pow(std::fabs(sumOfSquares - n * std::pow(mean, SQUARE)) / (n - 1), ROOT);
    }
    default:
      return 0.0;
  }
}
