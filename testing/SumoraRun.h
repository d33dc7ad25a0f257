// The fixture of the whole-program tests of the calculator and of the programs that start it: runs
// a built program through the program runner under the script display on a fresh root and reads
// back what the calculator's windows showed: the entry line, the tape as drawn, menu marks,
// message boxes and beeps. Knows nothing of the program's insides; it only reads the display's dumps.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <map>
#include <string>
#include <vector>

#include "testing/DumpJson.h"
#include "testing/ProgramRun.h"
#include "windows.h"

namespace blackbox {

// The dumps are read by the one dump reader of the test support.
using Json = dump::Json;

// One message box as the dump records it.
struct Box {
  std::string text;
  std::string caption;
  int style = 0;
  bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* out);

// What one dump showed of the calculator and of the windows above it.
struct Screen {
  bool found = false;             // the main window was there
  std::string entry;              // the entry line's text
  std::vector<std::string> tape;  // "1,234.5 +", "230 +%", "" for a blank line
  std::vector<std::string> runs;  // per tape line: each run as drawn, joined by '|' ("2| +")
  std::vector<bool> red;          // per tape line: drawn in red
  std::vector<bool> selected;     // per tape line
  int tapeTop = -1;               // first visible tape line, -1 without a list box
  int width = 0, height = 0, x = 0, y = 0;
  std::vector<std::string> bars;     // first button caption of each shown bar, top to bottom
  std::vector<std::string> dialogs;  // captions of the other top-level windows, front first
  std::vector<Box> boxes;            // message boxes since the previous dump
  int beeps = 0;
  Json mainWindow;
  Json dump;

  // A menu item anywhere in the main menu, by its text with '&' and shortcut ("Number Pad").
  const Json* menuItem(const std::string& text) const;
  // The same by its text exactly as the program gave it ("Cu&t\tShift+Del").
  const Json* menuItemAsGiven(const std::string& text) const;
  bool checked(const std::string& item) const;
  bool grayed(const std::string& item) const;
  // A top-level window other than the main window, by caption.
  const Json* dialog(const std::string& caption) const;
  // A child control anywhere in that window, by its id.
  static const Json* control(const Json& window, int id);
};

class SumoraRun : public testing::Test {
 protected:
  SumoraRun();

  // Runs the program to the script's end; one Screen per `dump`. The exit status and the program's
  // standard error are kept in exitCode and errors.
  std::vector<Screen> run(const std::string& script);
  // Runs and expects a clean exit with exactly `dumps` dumps.
  std::vector<Screen> runExpecting(const std::string& script, size_t dumps);

  // Files under the root: "drive_c/WINDOWS/sumora.ini".
  void writeFile(const std::string& relative, const std::string& bytes);
  std::string readFile(const std::string& relative) const;
  bool exists(const std::string& relative) const;

  ProgramRun runner;
  // The program run: the one SUMORA_TEST_PROGRAM names (the test program's main sets it from
  // its build) unless the fixture says otherwise.
  std::string& program = runner.program;
  const std::string& root = runner.root().path();
  // Further variables for the program ("NAME=value"); its SUMORA_ ones come only from here. The
  // session's program manager starts only for a test that clears this.
  std::vector<std::string>& environment = runner.environment;
  // The largest file the program may write (RLIMIT_FSIZE), as a full disk would have it.
  rlim_t& fileSizeLimit = runner.fileSizeLimit;
  int exitCode = -1;
  std::string errors;
};

// Tape-file bytes, little-endian: the header and a 16-byte entry.
std::string tapeHeader(float version, int16_t count);
std::string tapeEntry(int16_t unitClass, int16_t unit, double value, int16_t key, char prefix, char symbol);

// Dialog units of the script display, computed in this process from the same platform.
struct Units {
  int x = 0, y = 0;
  int border = 0;  // SM_CYBORDER
  int dialogX(int v) const { return v * x / 4; }
  int dialogY(int v) const { return v * y / 8; }
};
Units scriptUnits();
// The outer size of the main window for a client height.
SIZE outerSize(int clientHeight);
int outerHeight(int clientHeight);

}  // namespace blackbox
