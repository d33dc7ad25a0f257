// Engine::pasteText: picks the numbers and operator characters out of pasted text and hands
// them to pasteLine one number at a time. Everything else in the text is skipped.
#include <cstring>

#include "calculator/engine/Engine.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/ShellState.h"

namespace {

constexpr const char* NUMBER_CHARACTERS = "0123456789,.eE+-:";
constexpr const char* OPERATOR_CHARACTERS = "+-x/%^=qrlLPIFDSTE";
// The longest number taken; the rest of its characters are skipped.
constexpr size_t NUMBER_LIMIT = 327;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isOneOf(char c, const char* set) {
  return c != 0 && std::strchr(set, c) != nullptr;
}

const char* firstDigit(const char* from) {
  while (*from && !isDigit(*from)) ++from;
  return *from ? from : nullptr;
}

const char* firstOf(const char* from, const char* set) {
  while (*from && !isOneOf(*from, set)) ++from;
  return *from ? from : nullptr;
}

// Whether the character at c (in a number starting at start) belongs to the number. Besides the
// number characters, the user's own separators count, so that a number written as the user
// writes it (a decimal character such as a middle dot, a thousands separator such as an
// apostrophe or a blank between digits) pastes as one number and the position always moves past
// the digit that was found.
bool belongsToNumber(const char* start, const char* c) {
  if (isOneOf(*c, NUMBER_CHARACTERS)) return true;
  if (*c != 0 && *c == shell::decimalCharacter) return true;
  return *c != 0 && *c == shell::thousandsSeparator && c > start && isDigit(c[-1]) && isDigit(c[1]);
}

}  // namespace

int16_t Engine::pasteText(const char* text, int16_t command) {
  static const char lineFeed[] = "\n";
  static const char numbersOnly[] = "#";
  if (!text) return 1;
  const char decimal = shell::decimalCharacter;
  const char thousands = shell::thousandsSeparator;
  const char* p = text;
  int16_t result = 1;
  while (result) {
    const char* d = firstDigit(p);
    if (!d) break;

    // Every line feed after the first one before the number is an empty line.
    if (const char* first = std::strchr(p, '\n')) {
      for (const char* further = std::strchr(first + 1, '\n'); further && further < d;
           further = std::strchr(further + 1, '\n')) {
        pasteLine(command, 0.0, lineFeed);
      }
    }

    // A leading point, sign or both belong to the number unless an operator already took them.
    const char* s = d;
    if (s > p && s[-1] == decimal) --s;
    if (s > p && s[-1] == '-') --s;

    size_t span = 0;
    while (s[span] && belongsToNumber(s, s + span)) ++span;

    char buffer[NUMBER_LIMIT + 1];
    size_t i = 0;
    size_t j = 0;
    if (*s == '-') {
      buffer[0] = '-';
      i = j = 1;
    }
    // A number longer than the buffer is cut, but read on to its end, so that an operator and
    // the numbers after it are not swallowed with its surplus digits.
    while (i < span) {
      const char c = s[i];
      if ((c == '+' || c == '-') && c != decimal && !(i > 0 && (s[i - 1] == 'e' || s[i - 1] == 'E'))) {
        span = i;
        break;
      }
      if (j < NUMBER_LIMIT) {
        if (c == decimal) {
          buffer[j++] = '.';
        } else if (c != thousands) {
          buffer[j++] = c;
        }
      }
      ++i;
    }
    buffer[j] = 0;
    p = s + span;
    // A paste always moves on past the digit it found.
    if (p <= d) p = d + 1;

    const char* operatorText = nullptr;
    if (command == 363) {
      operatorText = numbersOnly;
    } else {
      const char* o = firstOf(p, OPERATOR_CHARACTERS);
      const char* d2 = firstDigit(p);
      if (o && (!d2 || o < d2)) {
        operatorText = o;
        p = o + 1;
      }
    }

    // The sign belongs to the whole value: "-01:30" in minutes is -90, not -60 + 30.
    const NumberFormat& format = entry_.number().format();
    const double value =
        buffer[0] == '-' ? -format.parseText(buffer + 1, j - 1) : format.parseText(buffer, j);
    result = pasteLine(command, value, operatorText);
  }
  return result;
}
