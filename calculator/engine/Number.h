// A calculator value: an IEEE double, the unit it is expressed in, the format that turns it into
// display text and typed text back into a value, and a cached copy of its display text.
// Knows nothing of windows, the tape or the keys; arithmetic errors are reported by the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Unit ids; they double as the "Units" setting values and the unit command ids.
constexpr int16_t DECIMAL_UNIT = 241;
constexpr int16_t TIME_UNIT_CLASS = 242;
constexpr int16_t UNIT_SECONDS = 2421;
constexpr int16_t UNIT_MINUTES = 2422;
constexpr int16_t UNIT_HOURS = 2423;
constexpr int16_t UNIT_DAYS = 2424;
constexpr int16_t UNIT_YEARS = 2425;

// 241 for the decimal unit, otherwise the id divided by 10 (242 for every time unit).
int16_t unitClass(int16_t unit);
// How many of this unit make one of the next larger unit; 1 for years and unknown ids.
double unitFactor(int16_t unit);
// Zero-padded width of the unit's field in time text; 0 means not padded.
int16_t unitFieldWidth(int16_t unit);

namespace engine {
// A unit id that the next created Number takes instead of the one asked for; 0 for none.
// Set and cleared by the engine around the keys that must work in plain numbers.
inline int16_t unitOverride = 0;
}  // namespace engine

// Room for any text formatText can produce (14 digits, exponent, fields, separators, sign).
constexpr size_t FORMAT_TEXT_SIZE = 64;

// Locale-independent conversions with the meaning of the C library's "%.*lg", "%.*lf",
// "%.*le" and strtod (which would follow a process locale the platform may have set).
std::string formatGeneral(double value, int precision);
std::string formatFixed(double value, int precision);
std::string formatExponent(double value, int precision);
// Longest valid leading number of text (after blanks and an optional sign); 0 when none.
double parseDouble(const char* text);

// The display form of an unsigned number text: sign, international decimal character and
// thousands separators in the integer part (or, for time text, in the leading field).
// Writes at most outSize - 1 characters and a terminator to out; returns the length written.
size_t localize(const char* text, size_t length, bool negative, char* out, size_t outSize);
std::string localize(const char* text, size_t length, bool negative);

// The plain decimal format; also the base of the time format.
class NumberFormat {
 public:
  explicit NumberFormat(int16_t unit) : unit_(unit) {}
  virtual ~NumberFormat() = default;

  int16_t unit() const { return unit_; }

  // value expressed in this format's unit, converted to target.
  virtual double convertTo(double value, int16_t target) const;
  // How many ':' field separators typed text may hold.
  virtual int16_t colonLimit() const;
  // mode 0: as needed (14 significant digits); 1: fixed decimals under the Decimals setting.
  // Writes the text to out (FORMAT_TEXT_SIZE bytes) and returns its length.
  virtual size_t formatText(double value, int16_t mode, int16_t localized, char* out) const;
  // Value of a typed text in the internal notation ('.' as the point).
  virtual double parseText(const char* text, size_t length) const;

  std::string formatText(double value, int16_t mode, int16_t localized) const;

 protected:
  int16_t unit_;
};

// Colon-separated time fields (years:days:hours:minutes:seconds, down to the format's unit).
class TimeFormat : public NumberFormat {
 public:
  explicit TimeFormat(int16_t unit) : NumberFormat(unit) {}

  double convertTo(double value, int16_t target) const override;
  int16_t colonLimit() const override;
  size_t formatText(double value, int16_t mode, int16_t localized, char* out) const override;
  double parseText(const char* text, size_t length) const override;

  using NumberFormat::formatText;
};

// The format object for a unit: time for class 242, plain decimal otherwise.
std::unique_ptr<NumberFormat> makeFormat(int16_t unit);

class Number {
 public:
  // unit is replaced by engine::unitOverride when that is set. capacity is the room of the
  // text buffer (327 for the entry line's typing buffer, 0 where the text is only cached).
  explicit Number(double value = 0.0, int16_t unit = DECIMAL_UNIT, size_t capacity = 0);
  Number(const Number& other);
  Number& operator=(const Number& other);
  Number(Number&&) noexcept = default;
  Number& operator=(Number&&) noexcept = default;
  ~Number() = default;

  // Binds the number to another unit's format; the value is not converted.
  void setUnit(int16_t unit);
  int16_t unit() const { return format_->unit(); }
  int16_t unitClassId() const { return unitClass_; }
  const NumberFormat& format() const { return *format_; }

  double value() const { return value_; }
  // The value in unit; a unit of another class gets the value unchanged.
  double valueIn(int16_t unit) const;

  // The display text (mode 1, localized), refreshed first when the value changed.
  const char* text();
  void refreshText();
  bool textValid() const { return textValid_ != 0; }
  void setTextValid(bool valid) { textValid_ = valid ? 1 : 0; }

  // The raw text buffer, for owners that keep typed text in it (the entry line). Holds
  // capacity() characters and a terminator; never reallocated by the owner's writes.
  char* buffer() { return text_.get(); }
  const char* buffer() const { return text_.get(); }
  size_t capacity() const { return capacity_; }

  double set(double x);
  // Applies the cancellation rounding: a sum that lost magnitude keeps only the digits the
  // operands could carry, so 1000.1 - 1000 is 0.1.
  double add(double x);
  double subtract(double x) { return add(-x); }
  double multiply(double x);
  double divide(double x);

  // Tape file form: class (2 bytes), unit (2 bytes), value (8 bytes), little-endian; files
  // of version 2.01 and older hold only the value. Both return 1 on success, 0 on a short
  // or invalid record (the number is then left as it was).
  int16_t write(std::FILE* file) const;
  int16_t read(std::FILE* file, float version);

 private:
  void assignText(const char* text, size_t length);

  int16_t textValid_ = 0;
  double value_ = 0.0;
  std::unique_ptr<char[]> text_;
  size_t capacity_ = 0;
  int16_t unitClass_ = DECIMAL_UNIT;
  std::unique_ptr<NumberFormat> format_;
};
