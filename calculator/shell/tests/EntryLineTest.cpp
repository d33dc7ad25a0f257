/*
 * Checks how a typed or computed number is held and shown by an EntryLine, comparing its plain
 * text, its formatted display text and its numeric value. Refused input is observed through the
 * beep count of a headless display that SetUp installs anew for a test. Formatting depends on
 * settings shared in the shell namespace, such as decimals, currentUnit and the separator
 * characters, so a test sets them before the call that formats the entry. The later tests check
 * that a menu item, a stored setting and two child windows follow the entry.
 */
#include "calculator/shell/EntryLine.h"

#include <gtest/gtest.h>

#include <string>

#include "calculator/engine/tests/EngineTestEnvironment.h"
#include "calculator/shell/ShellState.h"
#include "framework/StartValues.h"
#include "testing/FreshDisplay.h"

namespace {

// The base SetUp runs first and the new display is installed after it. A test therefore starts
// with a beep count of zero, and its counts can be exact numbers instead of differences.
class EntryLineTest : public FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    display_ = &platform::installFreshHeadlessDisplay();
  }

  // Types the characters as the engine does while an entry is being typed.
  void type(EntryLine& entry, const std::string& characters) {
    // Characters go in one at a time because appendChar accepts or refuses each by itself; a
    // refused one beeps and the next is still tried. This helper does not begin an entry: call
    // startWithDigit or setValue before it, or the characters join whatever the entry already
    // holds.
    for (char ch : characters) entry.appendChar(ch);
  }

  // The count runs on through the whole test, across several EntryLine objects, so later
  // expectations include the earlier beeps.
  int beeps() const { return display_->beepCount(); }

  // Points at the display returned by installFreshHeadlessDisplay; the fixture does not delete it.
  platform::HeadlessDisplay* display_ = nullptr;
};

TEST_F(EntryLineTest, StartsAsZero) {
  EntryLine entry;
  EXPECT_STREQ(entry.text(), "0");
  EXPECT_STREQ(entry.displayText(), "0");
  EXPECT_EQ(entry.value(), 0.0);
}

TEST_F(EntryLineTest, TypedTextIsShownAsTypedWithSeparators) {
  // first goes through startWithDigit and more through appendChar, as the engine splits them. A
  // starting '0' gives way to a digit, so '0' then "5" is "5", but it stays in front of a point,
  // so '0' then "." is "0.".
  struct Case {
    char first;
    const char* more;
    const char* shown;
    const char* text;
  } cases[] = {
      {'0', "5", "5", "5"},
      {'1', "234567.5", "1,234,567.5", "1234567.5"},
      {'1', ".50", "1.50", "1.50"},
      {'0', ".", "0.", "0."},
      {'1', "2345678901234", "12,345,678,901,234", "12345678901234"},
      // Fifteen characters and more are shown from the value, with 14 significant digits.
      {'1', "23456789012345", "1.2345678901234e+14", "123456789012345"},
      {'1', "2345678901.2345", "12,345,678,901.235", "12345678901.2345"},
  };
  for (const Case& c : cases) {
    EntryLine entry;
    entry.startWithDigit(c.first);
    type(entry, c.more);
    EXPECT_STREQ(entry.displayText(), c.shown) << c.more;
    // The text has to keep what the display rounds away: 12345678901.2345 has sixteen characters
    // and is shown as 12,345,678,901.235, which is 14 digits, while the text still ends in .2345.
    EXPECT_STREQ(entry.text(), c.text) << c.more;
  }
  EXPECT_EQ(beeps(), 0);
}

TEST_F(EntryLineTest, LongEntriesKeepEveryTypedDigit) {
  EntryLine entry;
  entry.startWithDigit('1');
  // Seventeen digits, three more than the display would show, so a value taken from the shown form
  // would differ. The number lies above 2^53, where not every integer has a double of its own; the
  // parsed text must round to the same double as the literal.
  type(entry, "2345678901234567");
  EXPECT_EQ(entry.value(), 12345678901234567.0);
}

TEST_F(EntryLineTest, RefusedCharactersBeepAndChangeNothing) {
  EntryLine entry;
  entry.startWithDigit('1');
  type(entry, ".5");
  // The text already holds a point, so a second one is refused. The ':' below is refused as well,
  // with a beep of its own, and neither leaves a trace in text or value.
  entry.appendChar('.');
  EXPECT_EQ(beeps(), 1);
  entry.appendChar(':');
  EXPECT_EQ(beeps(), 2);
  EXPECT_STREQ(entry.text(), "1.5");
  EXPECT_EQ(entry.value(), 1.5);
}

TEST_F(EntryLineTest, AcceptsThreeHundredAndEightCharacters) {
  EntryLine entry;
  entry.startWithDigit('1');
  // One digit from startWithDigit and 307 more make exactly 308, the longest entry accepted. The
  // next character is number 309: it beeps and the length stays.
  type(entry, std::string(307, '2'));
  EXPECT_EQ(entry.length(), 308u);
  EXPECT_EQ(beeps(), 0);
  entry.appendChar('3');
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(entry.length(), 308u);

  // A leading zero does not count.
  EntryLine fraction;
  // setValue(0, 0) leaves "0" as the text, and the point typed next keeps that zero. The length is
  // then 1 + 1 + 307 = 309, yet without the zero it counts as 308, so nothing beeps. The point
  // does count. The one beep expected here is still that of the first entry.
  fraction.setValue(0, 0);
  type(fraction, "." + std::string(307, '1'));
  EXPECT_EQ(fraction.length(), 309u);
  EXPECT_EQ(beeps(), 1);
  fraction.appendChar('1');
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(fraction.length(), 309u);
}

TEST_F(EntryLineTest, BackspaceAndSign) {
  EntryLine entry;
  entry.startWithDigit('1');
  type(entry, "2");
  // The sign is held beside the digits, not in the text, so backspace works on "12" and leaves the
  // minus alone until the last digit goes.
  entry.negate();
  EXPECT_STREQ(entry.displayText(), "-12");
  entry.backspace();
  EXPECT_STREQ(entry.displayText(), "-1");
  EXPECT_EQ(entry.value(), -1.0);
  entry.backspace();  // the last character: zero, and positive again
  EXPECT_STREQ(entry.displayText(), "0");
  EXPECT_EQ(entry.sign(), 1);
  // A zero can carry a sign too: it shows as "-0", so a sign chosen before the digits is not lost.
  entry.negate();
  EXPECT_STREQ(entry.displayText(), "-0");

  EntryLine point;
  point.startWithDigit('4');
  type(point, ".");
  // Removing the point must also clear whatever marks the entry as having one; otherwise the next
  // '.' would beep and 4.2 would come out as 42.
  point.backspace();
  type(point, ".2");  // the removed point may be typed again
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(point.value(), 4.2);
}

TEST_F(EntryLineTest, SetValueKeepsPlainDigitsForExponentValues) {
  // The text never uses an exponent here, so digits can still be added or removed at its end. It
  // carries 14 significant digits filled up with zeros: 1.2345678901234567e15 becomes
  // 12345678901235 followed by 00. The sign is checked apart, since the text of -1e20 has no
  // minus.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1e20, "100000000000000000000"},
      {-1e20, "100000000000000000000"},
      {1.5e-7, "0.00000015"},
      {1.2345678901234567e15, "1234567890123500"},
      {123.5, "123.5"},
  };
  for (const Case& c : cases) {
    EntryLine entry;
    entry.setValue(c.value, 0);
    EXPECT_STREQ(entry.text(), c.text) << c.value;
    EXPECT_EQ(entry.sign(), c.value < 0 ? -1 : 1);
  }
  EntryLine entry;
  entry.setValue(1e20, 0);
  // The text has 21 characters, past the length up to which the typed form is shown, so the
  // display is made from the value and takes the exponent form.
  EXPECT_STREQ(entry.displayText(), "1e+20");
  // The tiniest values have more digits than the buffer holds; the text stays within it.
  entry.setValue(4.9406564584124654e-324, 0);
  EXPECT_LE(entry.length(), EntryLine::TEXT_CAPACITY);
  EXPECT_STREQ(entry.displayText(), "4.9406564584125e-324");
}

// Time texts switch to the exponent form from a million of the largest field on, while the value
// still has its point among the 14 digits: the text must keep that point.
TEST_F(EntryLineTest, LargeTimeValuesKeepTheirValueInTheText) {
  struct Case {
    int16_t unit;
    double value;
    const char* text;
    const char* shown;
  } cases[] = {
      {UNIT_YEARS, 2e6, "2000000", "2,000,000"},
      {UNIT_YEARS, -2e6, "2000000", "-2,000,000"},
      {UNIT_YEARS, 1234567.875, "1234567.875", "1,234,567.875"},
      {UNIT_DAYS, 3.65e8, "365000000", "365,000,000"},
      {UNIT_SECONDS, 1e15, "1000000000000000", "3.17098e+07::::"},  // shown as the tape shows it
  };
  for (const Case& c : cases) {
    // The shared unit and the unit of the entry's own number are set to match before setValue,
    // because the texts are made for a unit. In the last row 1e15 seconds are about 3.17098e+07
    // years of 365 days, and the four colons stand for the empty smaller fields.
    shell::currentUnit = c.unit;
    EntryLine entry;
    entry.number().setUnit(c.unit);
    entry.setValue(c.value, 0);
    EXPECT_STREQ(entry.text(), c.text) << c.value;
    EXPECT_STREQ(entry.displayText(), c.shown) << c.value;
    // Two sign changes cancel out, so a difference can come only from parsing the text. Without
    // its point, 1234567.875 would return as 1234567875.
    entry.negate();
    entry.negate();  // the value is parsed from the text again
    EXPECT_EQ(entry.value(), c.value) << c.value;
  }
  shell::currentUnit = UNIT_YEARS;
  EntryLine entry;
  entry.number().setUnit(UNIT_YEARS);
  entry.setValue(2e6, 1);
  // The text is "2000000", so removing one character leaves "200000", a tenth of the value. On an
  // exponent text such as 2e+06 the same key would give something quite different.
  entry.backspace();
  EXPECT_EQ(entry.value(), 2e5);
  entry.setValue(1234567.5, 1);
  entry.appendChar('.');  // the point is there already
  EXPECT_EQ(beeps(), 1);
}

TEST_F(EntryLineTest, ShowsResultsWithTheDecimalsSetting) {
  shell::decimals = 2;
  EntryLine entry;
  // With 1 as second argument the decimals setting applies and -1234.5 is padded to two places;
  // with 0, as below, it shows just the places it needs.
  entry.setValue(-1234.5, 1);
  EXPECT_STREQ(entry.displayText(), "-1,234.50");
  entry.setValue(-1234.5, 0);
  EXPECT_STREQ(entry.displayText(), "-1,234.5");
  // A new decimal character shows when the value is shown again; the text keeps '.'.
  shell::decimalCharacter = ',';
  shell::thousandsSeparator = '.';
  entry.setValue(entry.value(), 1);
  EXPECT_STREQ(entry.displayText(), "-1.234,50");
  EXPECT_STREQ(entry.text(), "1234.50");
}

TEST_F(EntryLineTest, AutomaticDecimalInsertion) {
  shell::decimals = 2;
  EntryLine entry;
  // With the insertion on, the text holds bare digits and the point is placed from the right when
  // the entry is shown or read. With two decimals "5" is 0.05 and "123" is 1.23.
  entry.toggleAutoDecimal();
  EXPECT_TRUE(entry.autoDecimal());
  entry.setValue(0.0, 1);
  // Zero leaves an empty text rather than "0", so the digit typed next becomes the first one,
  // while the display still shows the two decimals.
  EXPECT_STREQ(entry.text(), "");
  EXPECT_STREQ(entry.displayText(), "0.00");
  type(entry, "5");
  EXPECT_STREQ(entry.displayText(), "0.05");

  entry.startWithDigit('1');
  type(entry, "23");
  EXPECT_STREQ(entry.displayText(), "1.23");
  EXPECT_EQ(entry.value(), 1.23);

  // A typed point turns the insertion off for the entry.
  entry.startWithDigit('5');
  type(entry, ".2");
  EXPECT_STREQ(entry.displayText(), "5.2");
  EXPECT_EQ(entry.value(), 5.2);

  // Switching keeps the value and changes only its text.
  entry.setValue(1.5, 1);
  // The typed point of the entry before has no effect any more: the new value is again written as
  // bare digits, 1.5 with two decimals being "150". Turning the option off must rewrite that text
  // as "1.50", or the value would become 150.
  EXPECT_STREQ(entry.text(), "150");
  EXPECT_STREQ(entry.displayText(), "1.50");
  entry.toggleAutoDecimal();
  EXPECT_STREQ(entry.text(), "1.50");
  EXPECT_STREQ(entry.displayText(), "1.50");
  EXPECT_EQ(entry.value(), 1.5);
}

TEST_F(EntryLineTest, AutoInsertMenuItemFollowsTheOption) {
  // The menu has to exist and hold the item before the first toggle, because the toggle itself
  // sets or clears the check mark in shell::menuBar.
  shell::menuBar = CreateMenu();
  ASSERT_NE(shell::menuBar, static_cast<HMENU>(0));
  AppendMenu(shell::menuBar, MF_STRING, EntryLine::AUTO_INSERT_ITEM, "&Auto Insert");
  EntryLine entry;
  entry.toggleAutoDecimal();
  EXPECT_NE(GetMenuState(shell::menuBar, EntryLine::AUTO_INSERT_ITEM, MF_BYCOMMAND) & MF_CHECKED, 0u);
  entry.toggleAutoDecimal();
  EXPECT_EQ(GetMenuState(shell::menuBar, EntryLine::AUTO_INSERT_ITEM, MF_BYCOMMAND) & MF_CHECKED, 0u);
  DestroyMenu(shell::menuBar);
}

TEST_F(EntryLineTest, AutomaticDecimalInsertionNeedsDecimals) {
  // Neither setting gives a place to insert a point at, so the option may be on and "123" still
  // means 123.
  for (int16_t decimals : {-1, 0}) {
    shell::decimals = decimals;
    EntryLine entry;
    entry.toggleAutoDecimal();
    entry.startWithDigit('1');
    type(entry, "23");
    EXPECT_STREQ(entry.displayText(), "123") << decimals;
    EXPECT_EQ(entry.value(), 123.0);
  }
}

TEST_F(EntryLineTest, TimeFieldsUpToTheUnitsColonLimit) {
  shell::currentUnit = UNIT_DAYS;
  EntryLine entry;
  entry.number().setUnit(UNIT_DAYS);
  entry.startWithDigit('1');
  // In days the field before the colon counts years of 365 days: 1:035 is 365 + 35 = 400.
  type(entry, ":035");
  EXPECT_STREQ(entry.displayText(), "1:035");
  EXPECT_EQ(entry.value(), 400.0);
  EXPECT_EQ(entry.valueInCurrentUnit(), 400.0);
  entry.appendChar(':');  // days allow one field separator
  EXPECT_EQ(beeps(), 1);
  // Four backspaces take away "035" and then the colon itself, which leaves "1" and frees the one
  // separator that days allow.
  entry.backspace();
  entry.backspace();
  entry.backspace();
  entry.backspace();
  type(entry, ":1");  // the removed separator may be typed again
  EXPECT_STREQ(entry.text(), "1:1");
  EXPECT_EQ(beeps(), 1);

  // 8784 hours are 366 days, one year and one day, and the day field is filled to three digits:
  // 1:001.
  entry.setValue(8784.0 / 24, 1);
  EXPECT_STREQ(entry.displayText(), "1:001");

  shell::currentUnit = UNIT_HOURS;
  // Only the shared unit changes; the number stays in days. valueInCurrentUnit converts on
  // reading, 366 * 24 = 8784.
  EXPECT_EQ(entry.valueInCurrentUnit(), 8784.0);
}

TEST_F(EntryLineTest, AutoDecSettingRoundTripsThroughTheSettingsFile) {
  {
    EntryLine entry;
    entry.toggleAutoDecimal();
    entry.writeAutoDec();
  }
  // The first entry is gone by now, so the option can reach this one only through the stored
  // setting. Storing it switched off again afterwards shows that writing replaces the old setting
  // in both directions.
  EntryLine later;
  later.readAutoDec();
  EXPECT_TRUE(later.autoDecimal());
  later.toggleAutoDecimal();
  later.writeAutoDec();
  EntryLine last;
  last.readAutoDec();
  EXPECT_FALSE(last.autoDecimal());
}

TEST_F(EntryLineTest, WindowsShowTheDisplayText) {
  startFramework(0, 0);
  // create makes its windows children of shell::mainWindow, so that window must exist first, and
  // the framework must have been started before it.
  shell::mainWindow = CreateWindow("Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
  ASSERT_NE(shell::mainWindow, static_cast<HWND>(0));
  shell::decimals = 2;
  EntryLine entry;
  // The value is set before the windows exist: create must show what the entry already holds, and
  // later changes must reach the window by themselves.
  entry.setValue(1234.5, 1);
  EXPECT_NE(entry.create(40), static_cast<HWND>(0));
  ASSERT_NE(entry.textWindow(), static_cast<HWND>(0));
  EXPECT_EQ(GetParent(entry.textWindow()), shell::mainWindow);
  EXPECT_EQ(GetParent(entry.handle()), shell::mainWindow);
  // The low style bits hold the kind of a static control. The entry uses two of them, a black
  // frame and a right-aligned text, both children of the main window.
  EXPECT_EQ(GetWindowLong(entry.handle(), GWL_STYLE) & 0x0F, SS_BLACKFRAME);
  EXPECT_EQ(GetWindowLong(entry.textWindow(), GWL_STYLE) & 0x0F, SS_RIGHT);
  char shown[64];
  GetWindowText(entry.textWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "1,234.50");
  entry.startWithDigit('7');
  GetWindowText(entry.textWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "7");

  entry.move(80);
  RECT frame;
  GetWindowRect(entry.handle(), &frame);
  RECT text;
  GetWindowRect(entry.textWindow(), &text);
  EXPECT_EQ(entry.y(), 80);
  // One move must carry both windows along: the text still lies strictly inside the frame at its
  // new place.
  EXPECT_GT(text.top, frame.top);
  EXPECT_LT(text.bottom, frame.bottom);

  entry.destroy();
  EXPECT_EQ(entry.textWindow(), static_cast<HWND>(0));
  EXPECT_EQ(entry.handle(), static_cast<HWND>(0));
  entry.startWithDigit('8');  // works on without windows
  EXPECT_STREQ(entry.displayText(), "8");
  DestroyWindow(shell::mainWindow);
}

}  // namespace

// The shell's tests share one program; a main of their own elsewhere takes precedence.
__attribute__((weak)) int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
