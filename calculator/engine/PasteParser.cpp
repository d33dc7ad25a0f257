#include "calculator/engine/PasteParser.h"

#include <array>
#include <cstdint>

namespace {

enum CharacterClass : uint8_t { DIGIT = 1, NUMBER_CHARACTER = 2, OPERATOR_CHARACTER = 4 };

constexpr const char* NUMBER_CHARACTERS = "0123456789,.eE+-:";
// The letters are the key codes of the engine's functions, so Use Paste can call them.
constexpr const char* OPERATOR_CHARACTERS = "+-x/%^=qrlLPIFDSTE";

constexpr std::array<uint8_t, 256> makeClasses() {
  std::array<uint8_t, 256> classes{};
  for (char c = '0'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] |= DIGIT;
  for (const char* c = NUMBER_CHARACTERS; *c; ++c)
    classes[static_cast<unsigned char>(*c)] |= NUMBER_CHARACTER;
  for (const char* c = OPERATOR_CHARACTERS; *c; ++c) {
    classes[static_cast<unsigned char>(*c)] |= OPERATOR_CHARACTER;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> CLASSES = makeClasses();

bool is(char c, CharacterClass characterClass) {
  return (CLASSES[static_cast<unsigned char>(c)] & characterClass) != 0;
}

}  // namespace

PasteParser::PasteParser(const char* text, char decimalCharacter, char thousandsSeparator, bool numbersOnly)
    : decimalCharacter_(decimalCharacter),
      thousandsSeparator_(thousandsSeparator),
      numbersOnly_(numbersOnly),
      position_(text) {
  // Characters before the first number are never an operator.
  scanToNextDigit(false);
}

bool PasteParser::next(PastedNumber& number) {
  static const char numbersOnlyOperator[] = "#";
  const char* digit = nextDigit_;
  if (!digit) return false;
  // The first line feed ends the previous line; each further one is an empty line.
  number.blankLines = lineFeeds_ > 0 ? lineFeeds_ - 1 : 0;

  // A leading point, sign or both belong to the number unless an operator already took them.
  const char* start = digit;
  if (start > position_ && start[-1] == decimalCharacter_) --start;
  if (start > position_ && start[-1] == '-') --start;
  position_ = start + readNumber(start);
  // A paste always moves on past the digit it found.
  if (position_ <= digit) position_ = digit + 1;

  scanToNextDigit(!numbersOnly_);
  number.text = buffer_;
  number.length = length_;
  number.operatorText = numbersOnly_ ? numbersOnlyOperator : operator_;
  return true;
}

// A number longer than the buffer is cut, but read on to its end, so that an operator and the
// numbers after it are not swallowed with its surplus digits. A sign ends the number unless it
// is an exponent's, so "1+1" is two numbers while "2e-3" stays one.
size_t PasteParser::readNumber(const char* start) {
  size_t i = 0;
  size_t j = 0;
  if (*start == '-') {
    buffer_[0] = '-';
    i = j = 1;
  }
  for (; start[i] && belongsToNumber(start, start + i); ++i) {
    const char c = start[i];
    const bool exponentSign = i > 0 && (start[i - 1] == 'e' || start[i - 1] == 'E');
    if ((c == '+' || c == '-') && c != decimalCharacter_ && !exponentSign) break;
    if (j < NUMBER_LIMIT) {
      if (c == decimalCharacter_) {
        buffer_[j++] = '.';
      } else if (c != thousandsSeparator_) {
        buffer_[j++] = c;
      }
    }
  }
  buffer_[j] = 0;
  length_ = j;
  return i;
}

// Besides the number characters, the user's own separators count, so that a number written as
// the user writes it (a decimal character such as a middle dot, a thousands separator such as an
// apostrophe or a blank between digits) pastes as one number.
bool PasteParser::belongsToNumber(const char* start, const char* c) const {
  if (is(*c, NUMBER_CHARACTER)) return true;
  if (*c != 0 && *c == decimalCharacter_) return true;
  return *c != 0 && *c == thousandsSeparator_ && c > start && is(c[-1], DIGIT) && is(c[1], DIGIT);
}

// An operator character counts only when it comes after a number and before the next digit; the
// line feeds that decide the empty lines are those after it.
void PasteParser::scanToNextDigit(bool takeOperator) {
  operator_ = nullptr;
  lineFeeds_ = 0;
  const char* c = position_;
  for (; *c && !is(*c, DIGIT); ++c) {
    if (*c == '\n') {
      ++lineFeeds_;
    } else if (takeOperator && !operator_ && is(*c, OPERATOR_CHARACTER)) {
      operator_ = c;
      lineFeeds_ = 0;
    }
  }
  nextDigit_ = *c ? c : nullptr;
  if (operator_) position_ = operator_ + 1;
}
