// Picks the numbers and operator characters out of pasted text, one number at a time, in one
// pass over the text: every character is looked at once, so a paste costs what its length does.
// Reads numbers as text only; the engine turns them into values and decides what they do.
#pragma once

#include <cstddef>

// One number found in the text, with what surrounds it.
struct PastedNumber {
  // Empty lines between the previous number (or the start) and this one.
  size_t blankLines = 0;
  // The number in internal notation ('.' as decimal character, no thousands separators),
  // zero-terminated; a leading '-' is the sign of the whole value.
  const char* text = nullptr;
  size_t length = 0;
  // Where the operator after the number stands in the pasted text, "#" when only numbers are
  // pasted, or null when the next digit comes first.
  const char* operatorText = nullptr;
};

class PasteParser {
 public:
  // The longest number taken; the rest of its characters are skipped.
  static constexpr size_t NUMBER_LIMIT = 327;

  // text must outlive the parser; numbersOnly passes "#" instead of the operators.
  PasteParser(const char* text, char decimalCharacter, char thousandsSeparator, bool numbersOnly);

  // Fills number with the next number of the text; false when no digit is left. The number's
  // text stays valid until the next call.
  bool next(PastedNumber& number);

 private:
  // Reads the number that starts at start into buffer_; returns how many characters it spans.
  size_t readNumber(const char* start);
  bool belongsToNumber(const char* start, const char* c) const;
  // Walks from position_ to the next digit, counting line feeds and, when takeOperator, taking
  // the first operator character on the way.
  void scanToNextDigit(bool takeOperator);

  const char decimalCharacter_;
  const char thousandsSeparator_;
  const bool numbersOnly_;
  const char* position_;
  const char* nextDigit_ = nullptr;
  const char* operator_ = nullptr;
  // Line feeds between position_ (after the operator, when one was taken) and nextDigit_.
  size_t lineFeeds_ = 0;
  char buffer_[NUMBER_LIMIT + 1] = {};
  size_t length_ = 0;
};
