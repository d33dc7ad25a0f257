// The calculator's display line: the number being typed or the last value the engine showed,
// right-aligned in a black frame. Keeps the typed characters and the value and converts between
// them lazily; does no arithmetic and decides nothing about when an entry starts (the engine does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/engine/Number.h"
#include "calculator/shell/Component.h"
#include "windows.h"

class EntryLine : public Component {
 public:
  // Room for the typed characters; the buffer is allocated once and reused by every entry.
  static constexpr size_t TEXT_CAPACITY = 327;
  // At this many characters (a leading '0' not counted) a further character is refused.
  static constexpr size_t TYPED_LIMIT = 308;
  // Menu item of "&Auto Insert".
  static constexpr int16_t AUTO_INSERT_ITEM = 259;

  EntryLine();

  // The frame and the text window, children of the main window, with the top edge at y.
  HWND create(int16_t y) override;
  void move(int16_t y) override;
  void destroy() override;

  // ch is a digit, '.' or ':'; refused characters beep and change nothing.
  void appendChar(char ch);
  // Replaces the entry with one digit (scaled under automatic decimal insertion).
  void startWithDigit(char ch);
  void backspace();
  void negate();

  // The entry's value, parsed from the typed text when that changed.
  double value();
  double valueInCurrentUnit();
  // Shows x; mode 0 up to 14 significant digits, 1 also the fixed decimals setting.
  void setValue(double x, int16_t mode);
  // Rewrites the text window (when there is one) with displayText().
  void refresh();
  // What the text window shows for the current state.
  const char* displayText();

  void toggleAutoDecimal();
  void readAutoDec();
  void writeAutoDec() const;

  Number& number() { return number_; }
  bool autoDecimal() const { return autoDecimal_ != 0; }
  // The typed characters in internal notation: digits, at most one '.', and ':' separators.
  const char* text() const { return text_; }
  size_t length() const { return length_; }
  int16_t sign() const { return sign_; }
  HWND textWindow() const { return textWindow_; }

 private:
  // Room for the typed text localized: a sign, a separator every three digits and a terminator.
  static constexpr size_t DISPLAY_SIZE = TEXT_CAPACITY + TEXT_CAPACITY / 3 + 4;

  void setText(const char* text, size_t length);
  // setValue's ways of writing a value as the digits one would type for it. A value that
  // formats in exponent form is written out in full from its 14 significant digits: below 1 as
  // "0." with zeros before the digits, else with the point at pointPosition (or none when it
  // falls after them). A formatted value is taken as it stands.
  void putChar(char c);
  void takeScientific(double magnitude);
  void takeFraction(const std::string& digits, int zeros);
  void takeDigitsWithPointAt(const std::string& digits, int pointPosition);
  void takeFormatted(const std::string& formatted);
  // Divides by 10^decimals when automatic insertion applies to an entry without a typed point.
  double scaleForAutoDecimal(double x) const;

  Number number_;
  int16_t autoDecimal_ = 0;
  int16_t textX_ = 0;
  int16_t textY_ = 0;
  int16_t textWidth_ = 0;
  int16_t textHeight_ = 0;
  int16_t pointTyped_ = 0;
  char* text_;
  size_t length_ = 0;
  HWND textWindow_ = 0;
  int16_t sign_ = 1;
  int16_t colonCount_ = 0;
  char display_[DISPLAY_SIZE];
};
