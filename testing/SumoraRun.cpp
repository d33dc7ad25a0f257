/*
 * Turns the raw dumps of a program run into Screen values that tests can compare, and builds the
 * bytes and sizes they compare with. run() passes a script to the runner and sends each dump
 * through screenOf(), which flattens the window tree; the Screen methods then search the copy of
 * the tree kept in the Screen. The pointers they return lead into that copy and last only as long
 * as the Screen does. The tape functions and the size functions work without a program run.
 */
#include "testing/SumoraRun.h"

#include <stdlib.h>

#include <ostream>

#include "testing/FreshDisplay.h"
#include "windows.h"

namespace blackbox {

namespace {

// Searches depth first, so an item's submenu is looked through before its next neighbour, and the
// first match wins.
const Json* findItemAsGiven(const Json& items, const std::string& text) {
  for (const Json& item : items.items) {
    if (item["text"].text == text) return &item;
    if (const Json* found = findItemAsGiven(item["items"], text)) return found;
  }
  return nullptr;
}

// Compares the text as a user reads it: "Cu&t\tShift+Del" is cut at the tab, loses its '&' and
// matches "Cut". Leading spaces are dropped too, and separators never match, though their submenus
// are still searched.
const Json* findItem(const Json& items, const std::string& text) {
  for (const Json& item : items.items) {
    std::string plain;
    for (char c : item["text"].text) {
      if (c == '\t') break;
      if (c != '&') plain += c;
    }
    size_t first = plain.find_first_not_of(' ');
    plain = first == std::string::npos ? "" : plain.substr(first);
    if (!item["separator"].boolean && plain == text) return &item;
    if (const Json* found = findItem(item["items"], text)) return found;
  }
  return nullptr;
}

Screen screenOf(const Json& dump) {
  Screen screen;
  screen.dump = dump;
  for (const Json& window : dump["windows"].items) {
    if (window["class"].text != "Sumora") {
      screen.dialogs.push_back(window["caption"].text);
      continue;
    }
    screen.found = true;
    screen.mainWindow = window;
    screen.x = window["x"].integer();
    screen.y = window["y"].integer();
    screen.width = window["width"].integer();
    screen.height = window["height"].integer();
    for (const Json& child : window["children"].items) {
      const std::string& kind = child["class"].text;
      // The low bits of a static control's style hold its kind as one number, not as separate
      // flags, so they are masked and compared whole.
      if (kind == "Static" && (child["style"].integer() & 0x0F) == SS_RIGHT)
        screen.entry = child["text"].text;
      if (kind == "#32770") screen.bars.push_back(child["children"][0]["text"].text);
      if (kind != "ListBox") continue;
      screen.tapeTop = child["top"].integer();
      for (const Json& item : child["items"].items) {
        std::string line, runs;
        bool red = false;
        for (const Json& run : item["runs"].items) {
          std::string text = run["text"].text;
          runs += (runs.empty() ? "" : "|") + text;
          if (!line.empty()) {
            // Padding before a later run shrinks to one space: the runs "2" and "   +" give the
            // line "2 +", while runs keeps "2|   +".
            size_t first = text.find_first_not_of(' ');
            text = " " + (first == std::string::npos ? "" : text.substr(first));
          }
          line += text;
          red = red || run["colour"].text == "#ff0000";
        }
        screen.tape.push_back(line);
        screen.runs.push_back(runs);
        screen.red.push_back(red);
        screen.selected.push_back(item["selected"].boolean);
      }
    }
  }
  for (const Json& box : dump["messageBoxes"].items)
    screen.boxes.push_back(Box{box["text"].text, box["caption"].text, box["style"].integer()});
  screen.beeps = dump["beeps"].integer();
  return screen;
}

}  // namespace

void PrintTo(const Box& box, std::ostream* out) {
  *out << "{\"" << box.text << "\", \"" << box.caption << "\", " << box.style << "}";
}

const Json* Screen::menuItem(const std::string& text) const {
  return findItem(mainWindow["menu"], text);
}

const Json* Screen::menuItemAsGiven(const std::string& text) const {
  return findItemAsGiven(mainWindow["menu"], text);
}

bool Screen::checked(const std::string& item) const {
  const Json* found = menuItem(item);
  // A missing item fails the test without stopping it, so the return below must guard against null
  // itself.
  EXPECT_NE(found, nullptr) << "no menu item " << item;
  return found && (*found)["checked"].boolean;
}

bool Screen::grayed(const std::string& item) const {
  const Json* found = menuItem(item);
  EXPECT_NE(found, nullptr) << "no menu item " << item;
  return found && (*found)["grayed"].boolean;
}

const Json* Screen::dialog(const std::string& caption) const {
  for (const Json& window : dump["windows"].items)
    if (window["class"].text != "Sumora" && window["caption"].text == caption) return &window;
  return nullptr;
}

const Json* Screen::control(const Json& window, int id) {
  for (const Json& child : window["children"].items) {
    // Only the low 16 bits count, so an id of -1 matches one recorded as 65535.
    if ((child["id"].integer() & 0xFFFF) == (id & 0xFFFF)) return &child;
    if (const Json* found = control(child, id)) return found;
  }
  return nullptr;
}

SumoraRun::SumoraRun() {
  if (const char* named = getenv("SUMORA_TEST_PROGRAM")) program = named;
  // Assigning environment afresh in a fixture or test drops this entry.
  environment = {"SUMORA_NO_PROGMAN=1"};
}

std::vector<Screen> SumoraRun::run(const std::string& script) {
  std::vector<Screen> screens;
  for (const Json& dump : runner.runScript(script)) screens.push_back(screenOf(dump));
  exitCode = runner.exitCode();
  errors = runner.errors();
  return screens;
}

std::vector<Screen> SumoraRun::runExpecting(const std::string& script, size_t dumps) {
  std::vector<Screen> screens = run(script);
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(screens.size(), dumps) << errors;
  EXPECT_EQ(errors, "") << "the script display refused a line";
  // The expectations above do not stop the test. Padding with empty Screens lets a test go on to
  // index up to dumps - 1 after a program that ended early.
  screens.resize(dumps);
  return screens;
}

void SumoraRun::writeFile(const std::string& relative, const std::string& bytes) {
  runner.root().writeFile(relative, bytes);
}

std::string SumoraRun::readFile(const std::string& relative) const {
  return runner.root().readFile(relative);
}

bool SumoraRun::exists(const std::string& relative) const {
  return runner.root().exists(relative);
}

namespace {

// Copies the bytes as they lie in memory, so the result is little-endian only on a little-endian
// machine.
void little(std::string& out, const void* data, size_t size) {
  out.append(static_cast<const char*>(data), size);
}

}  // namespace

std::string tapeHeader(float version, int16_t count) {
  // The length 7 takes in the string's closing zero byte; with 4 bytes of version and 2 of count
  // the header has 13.
  std::string bytes("Sumora", 7);
  little(bytes, &version, 4);
  little(bytes, &count, 2);
  return bytes;
}

// Fields are appended one by one, since a struct could bring padding: 2 + 2 + 8 + 2 + 1 + 1 = 16
// bytes.
std::string tapeEntry(int16_t unitClass, int16_t unit, double value, int16_t key, char prefix, char symbol) {
  std::string bytes;
  little(bytes, &unitClass, 2);
  little(bytes, &unit, 2);
  little(bytes, &value, 8);
  little(bytes, &key, 2);
  bytes += prefix;
  bytes += symbol;
  return bytes;
}

Units scriptUnits() {
  // The display has to be in place before the calls below ask it for its measures.
  platform::installFreshHeadlessDisplay();
  const LONG units = GetDialogBaseUnits();
  return Units{LOWORD(units), HIWORD(units), GetSystemMetrics(SM_CYBORDER)};
}

SIZE outerSize(int clientHeight) {
  const Units u = scriptUnits();
  RECT r{0, 0, u.dialogX(116), clientHeight};
  // Grows the client rectangle outwards, which moves left and top below zero; hence the
  // differences in the result. TRUE adds room for a menu bar.
  AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, TRUE);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int outerHeight(int clientHeight) {
  return outerSize(clientHeight).cy;
}

}  // namespace blackbox
