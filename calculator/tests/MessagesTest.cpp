// What the user is told when a key or a command cannot do what it asks: the message boxes with
// their texts, captions and icons, the beeps, and what the entry line and the tape keep.
#include <string>
#include <vector>

#include "testing/SumoraRun.h"
#include "windows.h"

namespace blackbox {
namespace {

const Box rangeError{"Value Outside of Legal Range!", "Error", MB_ICONEXCLAMATION};
const Box factorialError{"Factorial Requires A Positive Whole Number!", "Error", MB_ICONEXCLAMATION};
const Box insideFunction{"Intermediate operations not allowed within function!", "Warning",
                         MB_ICONEXCLAMATION};
const Box noLines{"No Tape Lines Selected!", "Reminder", MB_ICONINFORMATION};
const Box noValidLines{"No Valid Tape Lines Selected!", "Warning", MB_ICONINFORMATION};

struct Refusal {
  const char* keys;
  std::vector<Box> boxes;
  int beeps;
  const char* entry;
  std::vector<std::string> tape;
};

class ProgramMessagesTest : public SumoraRun {};

TEST_F(ProgramMessagesTest, RefusedKeysAndArithmeticErrors) {
  const std::vector<Refusal> table = {
      // An error shows its box, resets the calculation and marks the tape with a blank line;
      // the next calculation starts from a zero accumulator.
      {"type 9/0=\n", {rangeError}, 1, "0", {"9 /", "0 =", "0 T", ""}},
      {"type 9/0=\ntype 2+3=\n", {rangeError}, 1, "5", {"9 /", "0 =", "0 T", "", "2 +", "3 =", "5 T"}},
      {"type 0\nclick 1/X\n", {rangeError}, 1, "0", {""}},
      {"type 4~\nclick Sqrt\n", {rangeError}, 1, "0", {""}},
      {"type 0\nclick Log\n", {rangeError}, 1, "0", {""}},
      {"click Inv\ntype 2\nclick Sin\n", {rangeError}, 1, "0", {""}},
      {"type 0\nclick N!\ntype 2.5\nclick N!\ntype 3~\nclick N!\n",
       {factorialError, factorialError, factorialError},
       3,
       "0",
       {"", "", ""}},
      {"type 176\nclick N!\ntype 171\nclick N!\n", {rangeError, rangeError}, 2, "0", {"", ""}},
      {"type 170\nclick N!\n", {}, 0, "7.257415615308e+306", {}},
      {"type 1000P0=30=\n", {rangeError}, 1, "0", {"1,000 P", "0 =", "30 =", "0 T", ""}},
      // Inside a finance function only '=' and '%' complete the rate.
      {"type 1000P8+\n", {insideFunction}, 1, "8", {"1,000 P"}},
      // Refused typing: a second point, a colon in the decimal unit, an unknown key.
      {"type 1.2.3:\n", {}, 2, "1.23", {}},
      {"type 5E\n", {}, 1, "5", {}},
      {"click Use\n", {noLines}, 0, "0", {}},
      {"click Ave\n", {noValidLines}, 0, "0", {}},
      {"menu Edit/New Line\nmenu Edit/New Line\nmenu Edit/Select All\nclick Ave\n",
       {noValidLines},
       0,
       "0",
       {"", ""}},
  };
  for (const Refusal& row : table) {
    SCOPED_TRACE(row.keys);
    std::vector<Screen> screens = runExpecting(std::string(row.keys) + "dump\n", 1);
    EXPECT_EQ(screens[0].boxes, row.boxes);
    EXPECT_EQ(screens[0].beeps, row.beeps);
    EXPECT_EQ(screens[0].entry, row.entry);
    EXPECT_EQ(screens[0].tape, row.tape);
  }
}

TEST_F(ProgramMessagesTest, EntryLineRefusesThe309thDigit) {
  const std::string digits(154, '1');
  std::vector<Screen> screens = runExpecting(
      "type " + digits + "\ntype " + digits + "\ndump\ntype 2\ndump\nkey Backspace\ntype 3\ndump\n", 3);
  EXPECT_EQ(screens[0].entry, "1.1111111111111e+307");
  EXPECT_EQ(screens[0].beeps, 0);
  EXPECT_EQ(screens[1].entry, "1.1111111111111e+307");
  EXPECT_EQ(screens[1].beeps, 1);
  EXPECT_EQ(screens[2].entry, "1.1111111111111e+307");
  EXPECT_EQ(screens[2].beeps, 0);
}

// Another program's text on the clipboard: a number beyond the double range stops the paste
// where it stands instead of recording "inf".
TEST_F(ProgramMessagesTest, PastedNumberOutOfRangeStopsThePaste) {
  const Box problem{"Problem with data!", "Paste", MB_ICONEXCLAMATION};
  for (const char* syntax : {"Calculator", "Sumora", "RPN"}) {
    SCOPED_TRACE(syntax);
    std::vector<Screen> screens =
        runExpecting(std::string("menu Configure/Syntax/") + syntax +
                         "\nclipboard 12\\t+\\r\\n1e999\\t+\\r\\n3\\t+\\r\\n\n"
                         // The menu key refreshes the paste items, as activation would.
                         "key Alt\nkey Esc\nmenu Edit/Paste\ndump\n",
                     1);
    EXPECT_EQ(screens[0].tape, std::vector<std::string>{"12 +"});
    EXPECT_EQ(screens[0].boxes, std::vector<Box>{problem});
  }
}

}  // namespace
}  // namespace blackbox
