/*
 * Checks how a number with a unit is shown, parsed, added to, converted, copied and stored in a
 * file. The tests steer the formats through process-wide settings for decimals, separators and
 * units, which the fixture resets before each test, so a test may change them without restoring
 * them. Those settings have to be in place before a number first makes its text, because the text
 * is cached. Display results are compared as text, while sums are compared by their shortest exact
 * text, so that noise hidden by rounding still fails.
 */
#include "calculator/engine/Number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "calculator/engine/EngineState.h"
#include "calculator/engine/tests/EngineTestEnvironment.h"
#include "calculator/shell/ShellState.h"

namespace {

// The shortest text that reads back as exactly this double.
std::string shortest(double value) {
  // The shortest form of a double takes far fewer than 64 characters, so the conversion cannot run
  // out of room. It writes no terminating zero, which is why the string is built from the end
  // pointer.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

class NumberTest : public FreshStateTest {};

// Mode 1 reads the number's own text; mode 0 asks its format directly and leaves the decimals
// setting out, so 1234567.891 keeps all three places although decimals is 2. A decimals value of
// -1 means no fixed number of places.
struct DisplayCase {
  double value;
  int16_t unit;
  int16_t decimals;
  char thousands;
  char point;
  int16_t mode;
  const char* shown;
};

TEST_F(NumberTest, DisplayTextFollowsDecimalsSeparatorsAndUnits) {
  // A year counts as 365 days, so 8784 hours are 8760 + 24, one year and one day, shown as
  // 1:001:00. Days below a year take three digits and the smaller fields two. Fractions of the
  // smallest unit are dropped, not rounded: 90.7 seconds show as 01:30. A leading field too large
  // for plain digits leaves the other fields empty.
  const DisplayCase cases[] = {
      {1234567.891, DECIMAL_UNIT, 2, ',', '.', 1, "1,234,567.89"},
      {1234567.891, DECIMAL_UNIT, -1, ',', '.', 1, "1,234,567.891"},
      {1234567.891, DECIMAL_UNIT, 2, ',', '.', 0, "1,234,567.891"},
      {-1234.5, DECIMAL_UNIT, 1, ',', '.', 1, "-1,234.5"},
      {1e15, DECIMAL_UNIT, 2, ',', '.', 1, "1e+15"},
      {1e15, DECIMAL_UNIT, -1, ',', '.', 0, "1e+15"},
      {99999999999999.0, DECIMAL_UNIT, 2, ',', '.', 1, "99,999,999,999,999.00"},
      {0.00001, DECIMAL_UNIT, -1, ',', '.', 0, "1e-05"},
      {0.00001, DECIMAL_UNIT, 2, ',', '.', 1, "0.00"},
      {1234.5, DECIMAL_UNIT, -1, '.', ',', 1, "1.234,5"},
      {123, DECIMAL_UNIT, -1, ',', '.', 1, "123"},
      {1234, DECIMAL_UNIT, 0, ',', '.', 1, "1,234"},
      {2.0 / 3.0, DECIMAL_UNIT, -1, ',', '.', 1, "0.66666666666667"},
      {0.125, DECIMAL_UNIT, 0, ',', '.', 1, "0"},
      // Exactly halfway rounds away from zero; just below halfway (2.675 is 2.67499...) down.
      {0.125, DECIMAL_UNIT, 2, ',', '.', 1, "0.13"},
      {-2.5, DECIMAL_UNIT, 0, ',', '.', 1, "-3"},
      {1.03125, DECIMAL_UNIT, 4, ',', '.', 1, "1.0313"},
      {2.675, DECIMAL_UNIT, 2, ',', '.', 1, "2.67"},
      {0.375, DECIMAL_UNIT, 2, ',', '.', 1, "0.38"},
      {1234567.5, DECIMAL_UNIT, -1, '\0', '.', 1, "1234567.5"},
      {-5, UNIT_SECONDS, 2, ',', '.', 1, "-5"},
      {5, UNIT_SECONDS, 2, ',', '.', 1, "5"},
      {59.9, UNIT_SECONDS, 2, ',', '.', 1, "59"},
      {90.7, UNIT_SECONDS, 2, ',', '.', 1, "01:30"},
      {3725, UNIT_SECONDS, -1, ',', '.', 0, "01:02:05"},
      {-3725, UNIT_SECONDS, -1, ',', '.', 1, "-01:02:05"},
      {8784, UNIT_HOURS, -1, ',', '.', 1, "1:001:00"},
      {400, UNIT_DAYS, -1, ',', '.', 1, "1:035"},
      {90, UNIT_MINUTES, -1, ',', '.', 1, "01:30"},
      {1234 * 365.0, UNIT_DAYS, -1, ',', '.', 1, "1,234:000"},
      {2.5, UNIT_YEARS, -1, ',', '.', 1, "2"},
      {0.5, UNIT_YEARS, -1, ',', '.', 1, "0"},
      {1e6 * 31536000.0, UNIT_SECONDS, -1, ',', '.', 1, "1e+06::::"},
  };
  for (const DisplayCase& c : cases) {
    // The settings go in before the number is built, so that its text is made under this row's
    // values.
    shell::decimals = c.decimals;
    shell::thousandsSeparator = c.thousands;
    shell::decimalCharacter = c.point;
    Number number(c.value, c.unit, 0);
    const std::string shown =
        c.mode == 1 ? std::string(number.text()) : number.format().formatText(c.value, 0, 1);
    EXPECT_EQ(shown, c.shown) << "value " << c.value << " unit " << c.unit << " decimals " << c.decimals;
  }
}

TEST_F(NumberTest, UnlocalizedTextCarriesNoSignOrSeparators) {
  shell::decimals = 2;
  // The second argument applies the decimals setting and the third adds sign and separators; with
  // the third at 0 the caller has to supply the minus itself.
  EXPECT_EQ(NumberFormat(DECIMAL_UNIT).formatText(-1234.5, 1, 0), "1234.50");
  EXPECT_EQ(TimeFormat(UNIT_SECONDS).formatText(-3725, 1, 0), "01:02:05");
}

TEST_F(NumberTest, LocalizeGroupsOnlyTheIntegerPartOrLeadingField) {
  EXPECT_EQ(localize("1234567.5", 9, false), "1,234,567.5");
  EXPECT_EQ(localize("1234", 4, true), "-1,234");
  EXPECT_EQ(localize("12345:01:02", 11, false), "12,345:01:02");
  EXPECT_EQ(localize("0", 1, true), "-0");
  // Typed text longer than the output room is cut, never written past it.
  char small[6];
  // The returned length leaves out the terminating zero: five characters and the zero fill the six
  // bytes. Grouping follows the whole number, 123,456,789, and only then is the text cut.
  EXPECT_EQ(localize("123456789", 9, false, small, sizeof small), 5u);
  EXPECT_STREQ(small, "123,4");
}

TEST_F(NumberTest, TextIsCachedUntilTheValueChanges) {
  shell::decimals = 2;
  Number number(1.5, DECIMAL_UNIT, 0);
  EXPECT_STREQ(number.text(), "1.50");
  shell::decimals = 0;
  EXPECT_STREQ(number.text(), "1.50");  // settings changes need refreshText
  number.refreshText();
  EXPECT_STREQ(number.text(), "2");
  // Changing the value drops the cached text, so the product is drawn with the present setting of
  // no decimals.
  number.multiply(10);
  EXPECT_STREQ(number.text(), "15");
}

// The plain double sum 1000.1 - 1000 is about 0.10000000000002274: the leading digits cancel and
// the representation error of 1000.1 moves up into view. add rounds that noise away and returns
// 0.1.
TEST_F(NumberTest, AddRoundsAwayCancellationNoise) {
  struct Case {
    double start, added;
    const char* exact;
  } cases[] = {
      {1000.1, -1000, "0.1"},
      {0.3, -0.1, "0.2"},
      {10.3, -10, "0.3"},
      {-10.3, 10, "-0.3"},
      {0.1, 0.2, "0.30000000000000004"},  // no loss of magnitude: the double sum stays
      {5, -5, "0"},
  };
  for (const Case& c : cases) {
    Number number(c.start, DECIMAL_UNIT, 0);
    EXPECT_EQ(shortest(number.add(c.added)), c.exact) << c.start << " + " << c.added;
  }
  Number number(10.3, DECIMAL_UNIT, 0);
  EXPECT_EQ(shortest(number.subtract(10)), "0.3");
}

// The last field is in the format's own unit and each field to its left in the next larger one:
// 1:035 in days is 365 + 35 = 400. An empty field counts as zero, and the last field may carry a
// fraction.
TEST_F(NumberTest, TimeTextParsesFieldsFromTheRight) {
  struct Case {
    int16_t unit;
    const char* text;
    double value;
  } cases[] = {
      {UNIT_MINUTES, "1:30", 90}, {UNIT_SECONDS, "1:00:00", 3600}, {UNIT_MINUTES, "1:30.5", 90.5},
      {UNIT_SECONDS, "59", 59},   {UNIT_DAYS, "1:035", 400},       {UNIT_HOURS, "1:001:00", 8784},
      {UNIT_SECONDS, "", 0},      {UNIT_MINUTES, ":30", 30},
  };
  for (const Case& c : cases) {
    TimeFormat format(c.unit);
    EXPECT_EQ(format.parseText(c.text, std::string(c.text).size()), c.value) << c.text;
  }
  // Parsing stops at the first character that cannot belong to the number; with no number at the
  // start the result is 0, not an error.
  EXPECT_EQ(NumberFormat(DECIMAL_UNIT).parseText("12.5abc", 7), 12.5);
  EXPECT_EQ(NumberFormat(DECIMAL_UNIT).parseText("abc", 3), 0.0);
}

// The limit is the number of units above the format's own: minutes, hours, days and years for
// seconds, none for years.
TEST_F(NumberTest, ColonLimitCountsTheLargerUnits) {
  EXPECT_EQ(NumberFormat(DECIMAL_UNIT).colonLimit(), 0);
  EXPECT_EQ(TimeFormat(UNIT_SECONDS).colonLimit(), 4);
  EXPECT_EQ(TimeFormat(UNIT_DAYS).colonLimit(), 1);
  EXPECT_EQ(TimeFormat(UNIT_YEARS).colonLimit(), 0);
}

TEST_F(NumberTest, ValueInConvertsWithinTheTimeClassOnly) {
  Number hours(2, UNIT_HOURS, 0);
  EXPECT_EQ(hours.valueIn(UNIT_MINUTES), 120);
  EXPECT_EQ(hours.valueIn(UNIT_SECONDS), 7200);
  EXPECT_EQ(hours.valueIn(UNIT_HOURS), 2);
  EXPECT_EQ(hours.valueIn(DECIMAL_UNIT), 2);
  Number minutes(2880, UNIT_MINUTES, 0);
  EXPECT_EQ(minutes.valueIn(UNIT_DAYS), 2);
  Number plain(7, DECIMAL_UNIT, 0);
  EXPECT_EQ(plain.valueIn(UNIT_SECONDS), 7);
}

// The override is read when a number is built, and 0 switches it off. The same 3725 is then a
// plain count the first time and 1 hour, 2 minutes and 5 seconds the second.
TEST_F(NumberTest, UnitOverrideWinsOverTheAskedUnit) {
  shell::currentUnit = UNIT_SECONDS;
  engine::unitOverride = DECIMAL_UNIT;
  Number number(3725, shell::currentUnit, 0);
  EXPECT_EQ(number.unit(), DECIMAL_UNIT);
  EXPECT_STREQ(number.text(), "3,725");
  engine::unitOverride = 0;
  Number timed(3725, shell::currentUnit, 0);
  EXPECT_EQ(timed.unitClassId(), TIME_UNIT_CLASS);
  EXPECT_STREQ(timed.text(), "01:02:05");
}

// The 90 is kept as it is and merely counted in minutes from now on; valueIn is the call that
// converts.
TEST_F(NumberTest, SetUnitRebindsWithoutConverting) {
  Number number(90, DECIMAL_UNIT, 0);
  number.setUnit(UNIT_MINUTES);
  EXPECT_EQ(number.value(), 90);
  number.refreshText();
  EXPECT_STREQ(number.text(), "01:30");
}

std::vector<unsigned char> fileBytes(std::FILE* file) {
  std::vector<unsigned char> bytes;
  // Rewinding also makes the change from writing to reading legal on the same stream.
  std::rewind(file);
  int ch;
  while ((ch = std::fgetc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(ch));
  return bytes;
}

TEST_F(NumberTest, FileFormIsClassUnitAndValueLittleEndian) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  Number number(1.5, UNIT_MINUTES, 0);
  EXPECT_EQ(number.write(file), 1);
  // Two bytes hold the class, 0x00F2 = 242, two the unit, 0x0976 = 2422 for minutes, and eight the
  // IEEE double 1.5, each with its low byte first.
  const std::vector<unsigned char> expected = {0xF2, 0x00, 0x76, 0x09, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  EXPECT_EQ(fileBytes(file), expected);

  std::rewind(file);
  Number back(0, DECIMAL_UNIT, 0);
  EXPECT_EQ(back.read(file, 2.02f), 1);
  EXPECT_EQ(back.unit(), UNIT_MINUTES);
  EXPECT_EQ(back.unitClassId(), TIME_UNIT_CLASS);
  EXPECT_FALSE(back.textValid());
  EXPECT_STREQ(back.text(), "1");
  std::fclose(file);
}

TEST_F(NumberTest, OldFilesHoldOnlyTheValue) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const unsigned char record[] = {0, 0, 0, 0, 0, 0, 0x04, 0x40, 0xAA};  // 2.5 and a next byte
  std::fwrite(record, 1, sizeof record, file);
  // 2.01 in single precision is just below the double 2.01, so such files are old too.
  for (float version : {2.0f, 2.01f}) {
    std::rewind(file);
    Number number(0, UNIT_SECONDS, 0);
    EXPECT_EQ(number.read(file, version), 1);
    // The extra 0xAA byte shows that exactly eight bytes are consumed; reading more would shift
    // every record that follows.
    EXPECT_EQ(std::ftell(file), 8);
    EXPECT_EQ(number.unit(), DECIMAL_UNIT);
    EXPECT_STREQ(number.text(), "2.5");
  }
  std::fclose(file);
}

TEST_F(NumberTest, ReadRefusesShortAndUnknownRecords) {
  struct Case {
    std::vector<unsigned char> bytes;
  } cases[] = {
      {{0xF2, 0x00, 0x76, 0x09, 0, 0}},                          // cut short
      {{0xF2, 0x00, 0x7B, 0x09, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},  // unit 2427
      {{0xF1, 0x00, 0x76, 0x09, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},  // class 241 with a time unit
  };
  for (const Case& c : cases) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    std::rewind(file);
    Number number(7, DECIMAL_UNIT, 0);
    // A refused record must leave the number as it was. In the short one class and unit are
    // complete and valid, so they may not be applied before the value has been read too.
    EXPECT_EQ(number.read(file, 2.02f), 0);
    EXPECT_EQ(number.unit(), DECIMAL_UNIT);
    EXPECT_STREQ(number.text(), "7");
    std::fclose(file);
  }
}

// The copy keeps its time format after the original changes unit, so the two share no format;
// assignment then replaces the copy's unit along with its value.
TEST_F(NumberTest, CopiesOwnTheirFormatAndText) {
  Number original(3725, UNIT_SECONDS, 0);
  Number copy(original);
  original.setUnit(DECIMAL_UNIT);
  EXPECT_STREQ(copy.text(), "01:02:05");
  copy = original;
  EXPECT_STREQ(copy.text(), "3,725");
}

}  // namespace
