/*
 * Implements calculator values: unit conversion, display text, typed text, arithmetic and the tape
 * record. A Number keeps a double and leaves conversion and formatting to a format object that
 * makeFormat picks by unit class. Arithmetic marks the cached text stale, and text() rebuilds it
 * on demand through formatText, which gets its digits from writeChars and its separators from
 * localize. Typed text goes the other way, through parseText to parseRange. Display reads the
 * shared shell settings at the moment of formatting, and a Number constructed from a value reads
 * engine::unitOverride, so both must be set beforehand.
 */
#include "calculator/engine/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "calculator/shell/ShellState.h"

// The unit factors are single-precision constants used in double arithmetic.
namespace {
constexpr float SECONDS_PER_MINUTE = 60.0f;
constexpr float MINUTES_PER_HOUR = 60.0f;
constexpr float HOURS_PER_DAY = 24.0f;
// A year is a flat 365 days, so conversions and time fields take no account of leap years.
constexpr float DAYS_PER_YEAR = 365.0f;

// Digits that the cancellation rounding keeps at least once the sum fell by 14 or more decimal
// orders: the difference is then noise of the operands, and printf would otherwise read a
// negative precision as "absent" (6 digits) and keep more of that noise than a closer miss.
constexpr int MIN_ROUNDING_DIGITS = 1;

// Whether value lies exactly halfway between the two texts with that many decimals. Such a
// value has a short decimal expansion, so the digits written 24 places beyond the cut are exact.
bool halfwayAtDecimals(double value, int decimals) {
  // The integer part of a double has at most 309 digits, which leaves ample room for the point and
  // the extra places; a text that still does not fit counts as not halfway.
  char digits[512];
  auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals + 24);
  if (result.ec != std::errc()) return false;
  const char* end = result.ptr;
  // Points at the first digit that would be dropped: for 0.125 with two decimals the text is
  // 0.125000..., and cut lands on the 5. Only zeros may follow it in a true tie.
  const char* cut = std::find(digits, result.ptr, '.') + 1 + decimals;
  if (cut >= end || *cut != '5') return false;
  return std::all_of(cut + 1, end, [](char c) { return c == '0'; });
}

// Writes value to out (size bytes, terminated); returns the length, 0 when it does not fit.
// With fixed decimals a value exactly halfway is rounded away from zero, as the system's printf
// rounds it (0.125 to two decimals is 0.13, 2.5 to none is 3) and as an adding machine's user
// expects; the standard conversion would round it to even.
size_t writeChars(char* out, size_t size, double value, std::chars_format format, int precision) {
  if (precision < 0) precision = 6;
  if (format == std::chars_format::fixed && std::isfinite(value) && value != 0 &&
      halfwayAtDecimals(value, precision)) {
    // One representable step away from zero breaks the tie, so the nearest-value conversion below
    // rounds outward. The step is far too small to change any other digit shown.
    value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
  }
  // The last byte is held back because to_chars writes no terminator.
  auto result = std::to_chars(out, out + size - 1, value, format, precision);
  if (result.ec != std::errc()) {
    out[0] = 0;
    return 0;
  }
  *result.ptr = 0;
  return static_cast<size_t>(result.ptr - out);
}

std::string toChars(double value, std::chars_format format, int precision) {
  char buffer[400];
  const size_t length = writeChars(buffer, sizeof buffer, value, format, precision);
  return std::string(buffer, length);
}

// Copies at most room - 1 characters of piece to out + at and terminates; returns the new end.
size_t appendText(char* out, size_t at, size_t room, const char* piece, size_t length) {
  // Text that does not fit is cut silently. The room must include the terminator, so a full buffer
  // returns the old end and callers can keep appending without checking.
  if (at + 1 >= room) return at;
  size_t n = std::min(length, room - 1 - at);
  std::memcpy(out + at, piece, n);
  out[at + n] = 0;
  return at + n;
}

// Reads the leading number of a range that need not be terminated and ignores what follows it. The
// sign is taken by hand because from_chars accepts no '+'. An empty range gives 0, which lets an
// empty time field count as nothing.
double parseRange(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  bool negative = false;
  if (begin < end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  // from_chars would take a second sign; the C library does not.
  if (begin < end && (*begin == '+' || *begin == '-')) return 0.0;
  double value = 0.0;
  auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow and underflow: the C library's answer (infinity or a tiny value) lets the
    // engine report an overflow rather than silently take 0.
    std::string copy(begin, result.ptr);
    // strtod needs terminated text, hence the copy of just the matched characters; the sign was
    // already removed and is applied at the end.
    value = std::strtod(copy.c_str(), nullptr);
  } else if (result.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}
}  // namespace

int16_t unitClass(int16_t unit) {
  // The decimal id is its own class; dividing it like the time ids would give 24.
  if (unit == DECIMAL_UNIT) return DECIMAL_UNIT;
  return static_cast<int16_t>(unit / 10);
}

double unitFactor(int16_t unit) {
  switch (unit) {
    case UNIT_SECONDS:
      return SECONDS_PER_MINUTE;
    case UNIT_MINUTES:
      return MINUTES_PER_HOUR;
    case UNIT_HOURS:
      return HOURS_PER_DAY;
    case UNIT_DAYS:
      return DAYS_PER_YEAR;
    default:
      // The neutral factor lets the loops of TimeFormat step past either end of the unit ids
      // without changing their product.
      return 1.0f;
  }
}

int16_t unitFieldWidth(int16_t unit) {
  switch (unit) {
    case UNIT_SECONDS:
    case UNIT_MINUTES:
    case UNIT_HOURS:
      return 2;
    case UNIT_DAYS:
      return 3;
    default:
      return 0;
  }
}

std::string formatGeneral(double value, int precision) {
  return toChars(value, std::chars_format::general, precision);
}

std::string formatFixed(double value, int precision) {
  return toChars(value, std::chars_format::fixed, precision);
}

std::string formatExponent(double value, int precision) {
  return toChars(value, std::chars_format::scientific, precision);
}

double parseDouble(const char* text) {
  if (!text) return 0.0;
  return parseRange(text, text + std::strlen(text));
}

size_t localize(const char* text, size_t length, bool negative, char* out, size_t outSize) {
  if (outSize == 0) return 0;
  out[0] = 0;
  size_t at = 0;
  if (negative) at = appendText(out, at, outSize, "-", 1);
  // Grouping stops at the first point, exponent or colon, so decimals and the later time fields
  // get no separators.
  size_t integerEnd = length;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '.' || text[i] == 'e' || text[i] == ':') {
      integerEnd = i;
      break;
    }
  }
  // An empty international setting leaves the character 0; grouping or a decimal character
  // with it would end the text early, so the text then goes without.
  const char separator = shell::thousandsSeparator;
  const char point = shell::decimalCharacter != 0 ? shell::decimalCharacter : '.';
  // Signed, because end - 3 goes below zero for short texts and would wrap around as size_t.
  const long end = static_cast<long>(integerEnd);
  for (size_t j = 0; j < length; ++j) {
    char ch = text[j] == '.' ? point : text[j];
    at = appendText(out, at, outSize, &ch, 1);
    const long jj = static_cast<long>(j);
    // A separator follows a digit when a multiple of three integer digits remains after it: in
    // 1234567 (end 7) that is j = 0 and j = 3, giving 1,234,567. The bound end - 3 keeps one from
    // following the last integer digit.
    if (separator != 0 && jj < end - 3 && (end - jj) % 3 == 1) {
      at = appendText(out, at, outSize, &separator, 1);
    }
  }
  return at;
}

std::string localize(const char* text, size_t length, bool negative) {
  // Allows for one separator per three characters, the sign and the terminator; the resize then
  // trims to the length written.
  std::string out(length + length / 3 + 3, '\0');
  out.resize(localize(text, length, negative, out.data(), out.size()));
  return out;
}

double NumberFormat::convertTo(double value, int16_t) const {
  return value;
}

int16_t NumberFormat::colonLimit() const {
  return 0;
}

size_t NumberFormat::formatText(double value, int16_t mode, int16_t localized, char* out) const {
  // Formatted on the stack: the entry line formats while the user types.
  const double magnitude = std::fabs(value);
  char text[FORMAT_TEXT_SIZE];
  size_t length = writeChars(text, sizeof text, magnitude, std::chars_format::general, 14);
  const int decimals = std::min<int>(shell::decimals, 4);
  // The general text is written first to learn the size of the value. One with a positive
  // exponent, such as 1e+15, is kept, which also bounds the fixed text to what the buffer holds. A
  // small value such as 1e-05 does go to fixed decimals and shows as 0.00 with two. A negative
  // decimals setting keeps the general text.
  if (mode == 1 && decimals >= 0 && !std::strstr(text, "e+")) {
    length = writeChars(text, sizeof text, magnitude, std::chars_format::fixed, decimals);
  }
  if (localized == 1) return localize(text, length, value < 0, out, FORMAT_TEXT_SIZE);
  return appendText(out, 0, FORMAT_TEXT_SIZE, text, length);
}

double NumberFormat::parseText(const char* text, size_t) const {
  return parseDouble(text);
}

std::string NumberFormat::formatText(double value, int16_t mode, int16_t localized) const {
  char out[FORMAT_TEXT_SIZE];
  size_t length = formatText(value, mode, localized, out);
  return std::string(out, length);
}

// Walks one unit at a time, and only one of the two loops runs. Two hours to seconds is 2 * 60 *
// 60 = 7200; the way back divides by the same factors. The target must be a time unit, which
// Number::valueIn checks first.
double TimeFormat::convertTo(double value, int16_t target) const {
  if (target == unit_) return value;
  for (int i = unit_; i > target;) {
    --i;
    value *= unitFactor(static_cast<int16_t>(i));
  }
  for (int i = unit_; i < target; ++i) {
    value /= unitFactor(static_cast<int16_t>(i));
  }
  return value;
}

int16_t TimeFormat::colonLimit() const {
  return static_cast<int16_t>(UNIT_YEARS - unit_);
}

// Splits the magnitude into fields from years down to the format's unit, dropping any fraction of
// that unit. For 3725 seconds, years and days are skipped as leading zeros, then 1 hour leaves
// 125, 2 minutes leave 5, and the text is 01:02:05.
size_t TimeFormat::formatText(double value, int16_t, int16_t localized, char* out) const {
  char text[FORMAT_TEXT_SIZE];
  size_t length = 0;
  text[0] = 0;
  double r = std::fabs(value);
  // Less than one of the next larger unit needs no fields, so it is written plain and unpadded: 5
  // seconds is 5, and zero is 0.
  if (r < unitFactor(unit_)) {
    length = writeChars(text, sizeof text, std::trunc(r), std::chars_format::fixed, 0);
  } else {
    double q = 1.0;
    // q starts as the number of format units in a year and shrinks to one unit as the loop
    // descends.
    for (int k = unit_; k < UNIT_YEARS; ++k) q *= unitFactor(static_cast<int16_t>(k));
    bool numeric = true;
    bool started = false;
    for (int k = UNIT_YEARS; k >= unit_; --k) {
      const double n = std::trunc(r / q);
      // Once a field has been written, zero fields must follow too, or the later ones would be
      // read as a larger unit.
      if (n != 0 || started) {
        if (numeric) {
          char piece[FORMAT_TEXT_SIZE];
          const size_t pieceLength = writeChars(piece, sizeof piece, n, std::chars_format::general, 6);
          const auto width = static_cast<size_t>(unitFieldWidth(static_cast<int16_t>(k)));
          for (size_t padded = pieceLength; padded < width; ++padded) {
            length = appendText(text, length, sizeof text, "0", 1);
          }
          length = appendText(text, length, sizeof text, piece, pieceLength);
          length = appendText(text, length, sizeof text, ":", 1);
          // With six digits, a count of a million or more turns to exponent form. The smaller
          // fields are then meaningless beside it, so only their colons are written.
          if (std::memchr(piece, 'e', pieceLength)) numeric = false;
        } else {
          length = appendText(text, length, sizeof text, ":", 1);
        }
        r -= n * q;
        started = true;
      }
      q /= unitFactor(static_cast<int16_t>(k - 1));
    }
    if (length > 0 && text[length - 1] == ':') text[--length] = 0;
  }
  if (localized == 1) return localize(text, length, value < 0, out, FORMAT_TEXT_SIZE);
  return appendText(out, 0, FORMAT_TEXT_SIZE, text, length);
}

// Works from the last field back, because the rightmost is in the format's own unit and each colon
// moves one unit up. In seconds, 1:02:05 adds 5, then 2 * 60, then 1 * 3600, giving 3725.
double TimeFormat::parseText(const char* text, size_t length) const {
  double multiplier = 1.0;
  int k = unit_;
  double sum = 0.0;
  size_t fieldEnd = length;
  for (size_t i = length; i > 0; --i) {
    if (text[i - 1] == ':') {
      sum += parseRange(text + i, text + fieldEnd) * multiplier;
      multiplier *= unitFactor(static_cast<int16_t>(k));
      ++k;
      fieldEnd = i - 1;
    }
  }
  sum += parseRange(text, text + fieldEnd) * multiplier;
  return sum;
}

std::unique_ptr<NumberFormat> makeFormat(int16_t unit) {
  if (unitClass(unit) == TIME_UNIT_CLASS) return std::make_unique<TimeFormat>(unit);
  return std::make_unique<NumberFormat>(unit);
}

Number::Number(double value, int16_t unit, size_t capacity)
    : value_(value), text_(new char[capacity + 1]), capacity_(capacity) {
  text_[0] = 0;
  if (engine::unitOverride != 0) unit = engine::unitOverride;
  setUnit(unit);
}

// The format is rebuilt from the source's unit, not through the unit override, so a copy keeps its
// unit even while the override is set. The source must not have been moved from, since its format
// would be gone.
Number::Number(const Number& other)
    : textValid_(other.textValid_),
      value_(other.value_),
      text_(new char[other.capacity_ + 1]),
      capacity_(other.capacity_),
      unitClass_(other.unitClass_),
      format_(makeFormat(other.unit())) {
  std::memcpy(text_.get(), other.text_.get(), capacity_ + 1);
}

Number& Number::operator=(const Number& other) {
  if (this != &other) {
    // Copying first leaves the target untouched if an allocation fails. The target takes the
    // copy's buffer and capacity, so pointers obtained earlier from buffer() or text() no longer
    // hold.
    Number copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void Number::setUnit(int16_t unit) {
  format_.reset();
  unitClass_ = ::unitClass(unit);
  format_ = makeFormat(unit);
}

double Number::valueIn(int16_t unit) const {
  // Units of different classes have no common factor, and the time format's stepping loops expect
  // a time unit.
  if (::unitClass(unit) != unitClass_) return value_;
  return format_->convertTo(value_, unit);
}

const char* Number::text() {
  if (!textValid_) refreshText();
  return text_.get();
}

void Number::refreshText() {
  char out[FORMAT_TEXT_SIZE];
  size_t length = format_->formatText(value_, 1, 1, out);
  assignText(out, length);
  textValid_ = 1;
}

void Number::assignText(const char* text, size_t length) {
  // The buffer grows when needed and never shrinks; growing replaces it, which ends the life of
  // pointers handed out before.
  if (length > capacity_) {
    text_.reset(new char[length + 1]);
    capacity_ = length;
  }
  std::memcpy(text_.get(), text, length);
  text_[length] = 0;
}

double Number::set(double x) {
  value_ = x;
  textValid_ = 0;
  return value_;
}

namespace {
int decimalExponent(double value) {
  std::string text = formatExponent(value, 6);
  size_t e = text.find('e');
  // Infinity and NaN have no exponent in their text and count as 0.
  if (e == std::string::npos) return 0;
  return std::atoi(text.c_str() + e + 1);
}
}  // namespace

double Number::add(double x) {
  const double old = value_;
  value_ = old + x;
  textValid_ = 0;
  // Rounds only when the sum is smaller in magnitude than the old value. For 1000.1 - 1000 the
  // exponents are 3 and -1, so 14 - 4 = 10 digits are kept and the noise behind 0.1 disappears.
  if (std::fabs(value_) < std::fabs(old)) {
    int precision = 14 - std::abs(decimalExponent(old) - decimalExponent(value_));
    precision = std::max(precision, MIN_ROUNDING_DIGITS);
    value_ = parseDouble(formatGeneral(value_, precision).c_str());
  }
  return value_;
}

double Number::multiply(double x) {
  value_ *= x;
  textValid_ = 0;
  return value_;
}

double Number::divide(double x) {
  // A zero divisor is not stopped here: the result becomes infinity or NaN, and the floating-point
  // status tells the engine.
  value_ /= x;
  textValid_ = 0;
  return value_;
}

namespace {
// Writing byte by byte keeps the file the same on any host byte order; the unsigned copy makes the
// shift well defined for negative values.
void putLittle16(unsigned char* at, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  at[0] = static_cast<unsigned char>(bits & 0xFF);
  at[1] = static_cast<unsigned char>(bits >> 8);
}

int16_t getLittle16(const unsigned char* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

void putLittleDouble(unsigned char* at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
}

double getLittleDouble(const unsigned char* at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Class and unit must agree: 242 with 2423 passes, 241 with 2423 does not.
bool knownUnit(int16_t unitClassRead, int16_t unit) {
  if (unit == DECIMAL_UNIT) return unitClassRead == DECIMAL_UNIT;
  return unit >= UNIT_SECONDS && unit <= UNIT_YEARS && unitClassRead == TIME_UNIT_CLASS;
}
}  // namespace

int16_t Number::write(std::FILE* file) const {
  if (!file) return 0;
  unsigned char record[12];
  putLittle16(record, unitClass_);
  putLittle16(record + 2, format_->unit());
  putLittleDouble(record + 4, value_);
  return std::fwrite(record, 1, sizeof record, file) == sizeof record ? 1 : 0;
}

namespace {
// Files up to this version hold only the value of each number.
constexpr double LAST_VALUE_ONLY_VERSION = 2.01;
}  // namespace

int16_t Number::read(std::FILE* file, float version) {
  if (!file) return 0;
  unsigned char record[12];
  // The float 2.01 widens to slightly below the double 2.01, so a file of exactly that version
  // takes the value-only branch.
  if (static_cast<double>(version) > LAST_VALUE_ONLY_VERSION) {
    if (std::fread(record, 1, sizeof record, file) != sizeof record) return 0;
    const int16_t classRead = getLittle16(record);
    const int16_t unitRead = getLittle16(record + 2);
    // Checked before any member changes, so a refused record leaves the number intact.
    if (!knownUnit(classRead, unitRead)) return 0;
    unitClass_ = classRead;
    format_ = makeFormat(unitRead);
    value_ = getLittleDouble(record + 4);
  } else {
    if (std::fread(record, 1, 8, file) != 8) return 0;
    // Old records carry no unit, so the number becomes decimal whatever unit it had before.
    unitClass_ = DECIMAL_UNIT;
    format_ = makeFormat(DECIMAL_UNIT);
    value_ = getLittleDouble(record);
  }
  text_[0] = 0;
  textValid_ = 0;
  return 1;
}
