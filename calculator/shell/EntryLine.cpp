/*
 * Holds the number being entered both as plain text and as a value, and converts between them on
 * demand. Keystrokes edit text_ and mark the value out of date; value() parses the text only then.
 * setValue() works the other way and rebuilds the text, so that typing or deleting can continue
 * from a result. The sign, the typed point and the colons are tracked beside the text, so an edit
 * must keep sign_, pointTyped_ and colonCount_ in step with it before refresh() shows the outcome.
 */
#include "calculator/shell/EntryLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calculator/shell/ShellState.h"
#include "framework/StartValues.h"

namespace {

double powerOfTen(int exponent) {
  double result = 1.0;
  for (int i = 0; i < exponent; ++i) result *= 10.0;
  return result;
}

}  // namespace

EntryLine::EntryLine()
    : Component("", 0), number_(0.0, shell::currentUnitClass, TEXT_CAPACITY), text_(number_.buffer()) {
  visible_ = 1;
  display_[0] = 0;
  setValue(0.0, 1);
}

HWND EntryLine::create(int16_t y) {
  x_ = static_cast<int16_t>(dialogX(4));
  y_ = y;
  width_ = static_cast<int16_t>(dialogX(108));
  height_ = static_cast<int16_t>(dialogY(12));
  handle_ = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, x_, y_, width_, height_,
                         shell::mainWindow, 0, instanceHandle, nullptr);
  textX_ = static_cast<int16_t>(dialogX(4) + dialogX(2));
  textY_ = static_cast<int16_t>(y + dialogY(2));
  textWidth_ = static_cast<int16_t>(dialogX(108) - dialogX(4));
  textHeight_ = static_cast<int16_t>(dialogY(12) - dialogY(4));
  textWindow_ = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_RIGHT, textX_, textY_, textWidth_,
                             textHeight_, shell::mainWindow, 0, instanceHandle, nullptr);
  refresh();
  return handle_;
}

// The base class knows only the frame in handle_, so the text window laid inside it has to be
// moved here as well.
void EntryLine::move(int16_t y) {
  textY_ = static_cast<int16_t>(y + dialogY(2));
  if (textWindow_) MoveWindow(textWindow_, textX_, textY_, textWidth_, textHeight_, FALSE);
  Component::move(y);
}

void EntryLine::destroy() {
  if (textWindow_) DestroyWindow(textWindow_);
  textWindow_ = 0;
  Component::destroy();
}

void EntryLine::setText(const char* text, size_t length) {
  if (length > TEXT_CAPACITY) length = TEXT_CAPACITY;
  // memmove, because takeFormatted() passes a source that lies inside text_ itself.
  std::memmove(text_, text, length);
  text_[length] = 0;
  length_ = length;
}

// With two decimals in force, the typed digits 1234 stand for 12.34.
double EntryLine::scaleForAutoDecimal(double x) const {
  if (autoDecimal_ && shell::decimals > 0) return x / powerOfTen(shell::decimals);
  return x;
}

void EntryLine::appendChar(char ch) {
  // A leading zero is not counted: "0.5" uses two characters of the limit.
  const size_t counted = length_ - (length_ > 0 && text_[0] == '0' ? 1 : 0);
  bool refused = counted >= TYPED_LIMIT;
  if (!refused && ch == '.' && pointTyped_) refused = true;
  if (!refused && ch == ':' && colonCount_ >= number_.format().colonLimit()) refused = true;
  if (refused) {
    MessageBeep(0);
  } else {
    if (length_ == 1 && text_[0] == '0' && ch != '.') {
      text_[0] = ch;
    } else {
      text_[length_++] = ch;
      text_[length_] = 0;
    }
    if (ch == '.') pointTyped_ = 1;
    if (ch == ':') ++colonCount_;
    number_.setTextValid(false);
  }
  refresh();
}

// With automatic insertion and two decimals, 5 is set as 0.05; takeFormatted() strips that back to
// the text 5, so a following 0 makes 50, worth 0.50.
void EntryLine::startWithDigit(char ch) {
  setValue(scaleForAutoDecimal(ch - '0'), 0);
}

void EntryLine::backspace() {
  if (length_ > 0) {
    if (text_[length_ - 1] == ':') --colonCount_;
    if (text_[length_ - 1] == '.') pointTyped_ = 0;
  }
  if (length_ > 1) {
    text_[--length_] = 0;
  } else {
    setText("0", 1);
    sign_ = 1;
  }
  number_.setTextValid(false);
  refresh();
}

void EntryLine::negate() {
  sign_ = static_cast<int16_t>(-sign_);
  number_.setTextValid(false);
  refresh();
}

double EntryLine::value() {
  if (!number_.textValid()) {
    double x = sign_ * number_.format().parseText(text_, length_);
    // A typed point switches the scaling off: 12.5 stays 12.5.
    if (!pointTyped_) x = scaleForAutoDecimal(x);
    number_.set(x);
    number_.setTextValid(true);
  }
  return number_.value();
}

double EntryLine::valueInCurrentUnit() {
  value();
  return number_.valueIn(shell::currentUnit);
}

void EntryLine::setValue(double x, int16_t mode) {
  pointTyped_ = 0;
  colonCount_ = 0;
  sign_ = x < 0 ? -1 : 1;
  number_.set(x);
  const std::string s = number_.format().formatText(x, mode, 0);
  if (s.find('e') != std::string::npos) {
    takeScientific(x < 0 ? -x : x);
  } else {
    takeFormatted(s);
  }
  number_.setTextValid(true);
  refresh();
}

// Drops what does not fit and writes no terminator; takeScientific() adds that once the text is
// complete.
void EntryLine::putChar(char c) {
  if (length_ < TEXT_CAPACITY) text_[length_++] = c;
}

// Spells the magnitude out: 2.5e-7 has its point position at -6 and becomes 0.00000025, while
// 1.5e20 has it at 21 and is padded with zeros to 21 digits.
void EntryLine::takeScientific(double magnitude) {
  // The 14 significant digits and the position of the point, as plain digits to type on.
  const std::string scientific = formatExponent(magnitude, 13);
  std::string digits;
  for (char c : scientific) {
    if (c == 'e') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  const size_t e = scientific.find('e');
  const int pointPosition = (e == std::string::npos ? 0 : std::atoi(scientific.c_str() + e + 1)) + 1;
  length_ = 0;
  if (pointPosition < 1) {
    takeFraction(digits, -pointPosition);
  } else {
    takeDigitsWithPointAt(digits, pointPosition);
  }
  text_[length_] = 0;
}

void EntryLine::takeFraction(const std::string& digits, int zeros) {
  // Digits beyond the buffer's room are dropped: only the tiniest values have them, and the
  // display shows those from the value, not the text.
  putChar('0');
  putChar('.');
  for (int i = 0; i < zeros; ++i) putChar('0');
  for (char c : digits) putChar(c);
  pointTyped_ = 1;
  while (length_ > 2 && text_[length_ - 1] == '0') --length_;
}

void EntryLine::takeDigitsWithPointAt(const std::string& digits, int pointPosition) {
  for (char c : digits) putChar(c);
  for (int i = static_cast<int>(digits.size()); i < pointPosition; ++i) putChar('0');
  // Time texts use the exponent form for much smaller values than decimals do, so the point may
  // fall among the digits; without it the text would mean a larger value.
  if (pointPosition >= static_cast<int>(length_)) return;
  // Digits 12345 followed by zeros, with the point at 3, become 123.45; with 12300 the zeros and
  // then the point itself go, leaving 123.
  std::memmove(text_ + pointPosition + 1, text_ + pointPosition, length_ - pointPosition);
  text_[pointPosition] = '.';
  ++length_;
  while (text_[length_ - 1] == '0') --length_;
  if (text_[length_ - 1] == '.') {
    --length_;
  } else {
    pointTyped_ = 1;
  }
}

void EntryLine::takeFormatted(const std::string& formatted) {
  setText(formatted.data(), formatted.size());
  if (autoDecimal_ && shell::decimals > 0) {
    // Under automatic insertion the decimals are typed digits: no point, no leading zeros.
    char* point = std::strchr(text_, '.');
    if (point) {
      std::memmove(point, point + 1, std::strlen(point + 1) + 1);
      --length_;
    }
    // The 005 left from 0.05 becomes 5 here; zero leaves an empty text, so length_ can be 0.
    size_t zeros = 0;
    while (zeros < length_ && text_[zeros] == '0') ++zeros;
    setText(text_ + zeros, length_ - zeros);
  }
  for (size_t i = 0; i < length_; ++i) {
    if (text_[i] == '.') pointTyped_ = 1;
    if (text_[i] == ':') ++colonCount_;
  }
}

const char* EntryLine::displayText() {
  // Long texts, and digits whose point is only implied, are shown from the value; anything else is
  // shown as typed, so a trailing point or zero stays visible. The result lives in display_ and
  // lasts until the next call.
  if (length_ > 14 || (autoDecimal_ && !pointTyped_)) {
    char formatted[FORMAT_TEXT_SIZE];
    const double x = value();
    const size_t n = number_.format().formatText(x, autoDecimal_ ? 1 : 0, 1, formatted);
    std::memcpy(display_, formatted, n);
    display_[n] = 0;
  } else {
    localize(text_, length_, sign_ < 0, display_, sizeof display_);
  }
  return display_;
}

void EntryLine::refresh() {
  // Without a window, as before create() or while the line is destroyed, edits still change the
  // text; create() ends with a refresh that shows it.
  if (!textWindow_) return;
  SetWindowText(textWindow_, displayText());
}

void EntryLine::toggleAutoDecimal() {
  // The value is read under the old mode, because the flag decides what the digits mean.
  // setValue() then rebuilds the text for the new mode, so 12.34 stays 12.34.
  const double x = value();
  number_.set(x);
  autoDecimal_ = autoDecimal_ ? 0 : 1;
  setValue(x, 1);
  if (shell::menuBar) {
    CheckMenuItem(shell::menuBar, AUTO_INSERT_ITEM,
                  MF_BYCOMMAND | (autoDecimal_ ? MF_CHECKED : MF_UNCHECKED));
  }
}

void EntryLine::readAutoDec() {
  // This toggles rather than sets, so it relies on the mode being off: a second call with the key
  // set would turn it off again.
  if (GetPrivateProfileInt("Sumora", "AutoDec", 0, "sumora.ini") != 0) toggleAutoDecimal();
}

void EntryLine::writeAutoDec() const {
  char value[16];
  std::snprintf(value, sizeof value, "%d", autoDecimal_);
  WritePrivateProfileString("Sumora", "AutoDec", value, "sumora.ini");
}
