// The sumora program as a user meets it, run as its own process under the script display on a
// fresh root: what its windows show after scripted input, read from the display's dumps.
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/headless/HeadlessDisplay.h"
#include "windows.h"

// POSIX leaves the declaration of environ to the program; run() copies from it to build the
// child's environment.
extern char** environ;

namespace {

// Just enough JSON for the dumps: objects, arrays, strings, numbers, booleans.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  // A missing key gives a shared Null value and inserts nothing, so lookups can be chained: a loop
  // over the items of an absent field runs zero times. A misspelt field name therefore reads as an
  // empty text, 0 or false and not as an error.
  const Json& operator[](const std::string& key) const {
    static const Json none;
    auto found = fields.find(key);
    return found == fields.end() ? none : found->second;
  }
  // An index past the end gives an empty value too, so asking a childless dialog for its first
  // child's text yields an empty text and no access outside the vector.
  const Json& operator[](size_t index) const {
    static const Json none;
    return index < items.size() ? items[index] : none;
  }
  int integer() const { return static_cast<int>(number); }
};

// Recursive descent over one text: read() takes the value at at_ and calls itself for nested ones,
// each step leaving at_ just past what it consumed. The text is held by reference, so the string
// must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}

  // False means the text broke off or did not fit, and the value may then be filled in part. What
  // follows a complete value is not looked at.
  bool read(Json* value) {
    blanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') {
      value->kind = Json::Object;
      ++at_;
      blanks();
      // peek() consumes the character it finds, so an empty object ends here with at_ already past
      // its brace.
      if (peek('}')) return true;
      // Goes round only when a comma was consumed. For {"a":1,"b":2} that is once after the 1;
      // after the 2 the closing brace is left for the return below.
      do {
        Json key;
        blanks();
        if (!readString(&key.text)) return false;
        blanks();
        if (!peek(':')) return false;
        if (!read(&value->fields[key.text])) return false;
        blanks();
      } while (peek(','));
      return peek('}');
    }
    if (c == '[') {
      value->kind = Json::Array;
      ++at_;
      blanks();
      if (peek(']')) return true;
      do {
        // The element is added first and read in place. The nested call grows the element's own
        // items, not this vector, so the pointer to back() stays valid.
        value->items.emplace_back();
        if (!read(&value->items.back())) return false;
        blanks();
      } while (peek(','));
      return peek(']');
    }
    if (c == '"') {
      value->kind = Json::String;
      return readString(&value->text);
    }
    // compare() clips its range at the end of the text, so a remainder shorter than the word just
    // fails to match.
    if (text_.compare(at_, 4, "true") == 0 || text_.compare(at_, 5, "false") == 0) {
      value->kind = Json::Bool;
      value->boolean = text_[at_] == 't';
      at_ += value->boolean ? 4 : 5;
      return true;
    }
    // A newly made value is already Null, so only the position moves.
    if (text_.compare(at_, 4, "null") == 0) {
      at_ += 4;
      return true;
    }
    value->kind = Json::Number;
    size_t used = 0;
    // stod stops at the first character that cannot belong to the number and reports how many it
    // took: "40,..." gives 40 and used 2, which leaves at_ on the comma.
    value->number = std::stod(text_.substr(at_), &used);
    at_ += used;
    return used > 0;
  }

 private:
  void blanks() {
    while (at_ < text_.size() && isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Despite its name this moves on: at_ steps past c when c is next, and stays where it is
  // otherwise.
  bool peek(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Needs at_ on the opening quote and leaves it after the closing one. False when either quote is
  // missing.
  bool readString(std::string* out) {
    if (!peek('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        char e = text_[at_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case 'r': c = '\r'; break;
          case 'u': {
            // Four hex digits follow the u: 0041 gives 65, an 'A'. The result is a single char, so
            // only codes up to 00FF fit.
            c = static_cast<char>(std::stoi(text_.substr(at_, 4), nullptr, 16));
            at_ += 4;
            break;
          }
          // An escaped quote, backslash or slash stands for itself.
          default: c = e; break;
        }
      }
      *out += c;
    }
    return peek('"');
  }

  const std::string& text_;
  size_t at_ = 0;
};

// An exitCode still at -1 means the program could not be started. The errors text is the child's
// standard error, which the tests print when an assertion about the run fails.
struct ProgramRun {
  int exitCode = -1;
  std::vector<Json> dumps;
  std::string errors;
};

// Each test works in a directory of its own that is both the program's root and the place of the
// script and output files. Settings thus never pass from one test to another, but two runs within
// a test would share them.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X's, so this has to be a modifiable array.
    char pattern[] = "/tmp/sumora-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(pattern, resolved), nullptr);
    root = resolved;
  }

  void TearDown() override {
    // FTW_DEPTH visits a directory after its contents, as remove() needs it empty. FTW_PHYS keeps
    // the walk from following symbolic links out of the root. The 16 limits the directories held
    // open at once.
    nftw(root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }

  // Call before run(), as the program must find the file when it starts. The text holds only the
  // lines below the section header, each with its own CR LF. An existing file is replaced.
  void writeSettings(const std::string& text) {
    mkdir((root + "/drive_c").c_str(), 0700);
    mkdir((root + "/drive_c/WINDOWS").c_str(), 0700);
    std::ofstream(root + "/drive_c/WINDOWS/sumora.ini", std::ios::binary) << "[Sumora]\r\n" << text;
  }

  // Runs sumora under the script, to the script's end; every dump line is parsed.
  ProgramRun run(const std::string& script) {
    const std::string scriptFile = root + "/script.txt";
    std::ofstream(scriptFile) << script;
    const std::string outFile = root + "/out.txt";
    const std::string errFile = root + "/err.txt";
    // Under the leak checker the font library's caches, which it keeps until the process ends,
    // are not the program's leaks.
    const std::string suppressions = root + "/leaks.supp";
    std::ofstream(suppressions) << "leak:libfontconfig\n";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      std::string line = *entry;
      // Drops inherited values of the variables set below, which would otherwise appear twice, and
      // DISPLAY, so that the caller's desktop has no influence on the child.
      if (line.rfind("SUMORA_", 0) != 0 && line.rfind("DISPLAY=", 0) != 0 && line.rfind("LSAN_OPTIONS=", 0) != 0)
        environment.push_back(line);
    }
    const char* leakOptions = getenv("LSAN_OPTIONS");
    // The caller's own options stay in front, joined by a colon: "a=1" becomes
    // "LSAN_OPTIONS=a=1:suppressions=...".
    environment.push_back(std::string("LSAN_OPTIONS=") + (leakOptions ? std::string(leakOptions) + ":" : "") +
                          "suppressions=" + suppressions);
    environment.push_back("SUMORA_ROOT=" + root);
    environment.push_back("SUMORA_DISPLAY=script:" + scriptFile);
    // The process id keeps the session names of test processes running side by side apart.
    environment.push_back("SUMORA_SESSION=program-test-" + std::to_string(getpid()));
    // These pointers lead into the strings of environment, which must not change until the spawn.
    // The null pointer ends the array.
    std::vector<char*> envp;
    for (std::string& line : environment) envp.push_back(line.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Output goes to files and not to pipes, so the child cannot stall on a full pipe while the
    // parent just waits for it to end.
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = SUMORA_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    ProgramRun result;
    if (posix_spawn(&child, program.c_str(), &files, nullptr, argv, envp.data()) != 0) return result;
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // The output files are read only after the child has ended, when they are complete.
    waitpid(child, &status, 0);
    // A normal end gives the program's own code; an end by a signal gives 128 plus its number, so
    // signal 11 reads as 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::ifstream out(outFile);
    for (std::string line; std::getline(out, line);) {
      // Other output between the dumps is passed over. A dump that does not parse is left out,
      // which is why the tests assert the number of dumps before they index them.
      if (line.empty() || line[0] != '{') continue;
      Json dump;
      if (JsonReader(line).read(&dump)) result.dumps.push_back(dump);
    }
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    result.errors = text.str();
    return result;
  }

  std::string root;
};

// The result refers into the dump, so the ProgramRun must be kept while it is used. Without a
// matching window it is an empty value, and the checks on it compare against empty fields.
const Json& mainWindow(const Json& dump) {
  for (const Json& window : dump["windows"].items)
    if (window["class"].text == "Sumora") return window;
  static const Json none;
  return none;
}

// The entry line's text window: the right-aligned static of the main window.
std::string entryText(const Json& window) {
  // The low bits of a static's style hold its alignment type, so the mask separates SS_RIGHT from
  // the general window flags.
  for (const Json& child : window["children"].items)
    if (child["class"].text == "Static" && (child["style"].integer() & 0x0F) == SS_RIGHT) return child["text"].text;
  // No entry reads like this, so a missing window fails the comparison with a message that
  // explains itself.
  return "(no entry line)";
}

// The tape as drawn: each line's runs joined, blank lines empty.
std::vector<std::string> tapeLines(const Json& window) {
  std::vector<std::string> lines;
  for (const Json& child : window["children"].items) {
    if (child["class"].text != "ListBox") continue;
    for (const Json& item : child["items"].items) {
      std::string line;
      // The bar goes in only once the line has text: the runs "2" and " +" give "2| +".
      for (const Json& run : item["runs"].items) line += (line.empty() ? "" : "|") + run["text"].text;
      lines.push_back(line);
    }
  }
  return lines;
}

// A menu item anywhere in the menu by its text.
const Json* menuItem(const Json& items, const std::string& text) {
  // Depth first: an item is compared before its submenu is searched, and the first match wins. The
  // text must match in full, with ampersands, tabs and leading blanks. An item without a submenu
  // ends the recursion through its empty items.
  for (const Json& item : items.items) {
    if (item["text"].text == text) return &item;
    if (const Json* found = menuItem(item["items"], text)) return found;
  }
  return nullptr;
}

// Sizes on a display like the script's, computed in this process from the same platform.
struct Geometry {
  int unitX = 0;
  int unitY = 0;
  int border = 0;
  // Dialog units are a quarter of the base width across and an eighth of the base height down; the
  // division drops the remainder.
  int dialogX(int v) const { return v * unitX / 4; }
  int dialogY(int v) const { return v * unitY / 8; }
  // AdjustWindowRect moves the edges outwards from the client area, so left and top turn negative
  // and the size is the difference. TRUE adds the height of the menu bar.
  SIZE outer(int clientHeight) const {
    RECT r{0, 0, dialogX(116), clientHeight};
    AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, TRUE);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
};

Geometry scriptGeometry() {
  // Comes first so that the measurements below are taken with this display in place.
  platform::installFreshHeadlessDisplay();
  const LONG units = GetDialogBaseUnits();
  return Geometry{LOWORD(units), HIWORD(units), GetSystemMetrics(SM_CYBORDER)};
}

}  // namespace

TEST_F(ProgramTest, FreshRootOpensAt15WithEveryComponentLaidOut) {
  ProgramRun result = run("dump\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  ASSERT_EQ(result.dumps.size(), 1u) << result.errors;
  const Json& window = mainWindow(result.dumps[0]);
  EXPECT_EQ(window["caption"].text, "Maevo's Sumora");
  EXPECT_EQ(window["x"].integer(), 15);
  EXPECT_EQ(window["y"].integer(), 15);
  EXPECT_TRUE(window["active"].boolean);

  const Geometry g = scriptGeometry();
  // Each height and gap is converted by itself, because rounding makes the sum of units differ:
  // with a unitY of 13, dialogY(3) + dialogY(4) is 4 + 6 = 10, but dialogY(7) is 11.
  const int client = g.dialogY(4) + g.dialogY(64) + 2 * g.border + g.dialogY(3) +  // tape
                     4 * (g.dialogY(12) + g.dialogY(3)) +  // memory, statistics, entry line, functions
                     g.dialogY(23) - g.dialogY(1) + g.dialogY(3) + g.dialogY(12) + g.dialogY(3) + g.dialogY(54) +
                     g.dialogY(4);
  EXPECT_EQ(window["width"].integer(), g.outer(client).cx);
  EXPECT_EQ(window["height"].integer(), g.outer(client).cy);

  // The bars from top to bottom in the order of their creation by the layout, and the tape's
  // list and the entry line's two windows beside them.
  std::vector<std::string> bars;
  int lists = 0;
  int statics = 0;
  for (const Json& child : window["children"].items) {
    // #32770 is the window class of dialogs, here the bars. Each is recognised by the text of its
    // first control.
    if (child["class"].text == "#32770") bars.push_back(child["children"][0]["text"].text);
    lists += child["class"].text == "ListBox";
    statics += child["class"].text == "Static";
  }
  EXPECT_EQ(bars, (std::vector<std::string>{"MS", "Ave", "1/X", "Deg", "Loan", "7"}));
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(statics, 2);
  EXPECT_EQ(entryText(window), "0");
}

// The calculator syntax works from left to right: 2+3 is 5, times 4 is 20, where precedence would
// give 14. The blank line after a total appears only with the next calculation, so the first dump
// ends at "20| T".
TEST_F(ProgramTest, TypingACalculationShowsItsEntryAndTape) {
  ProgramRun result = run("type 2+3*4=\ndump\ntype 20==\ndump\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  ASSERT_EQ(result.dumps.size(), 2u) << result.errors;
  const Json& first = mainWindow(result.dumps[0]);
  EXPECT_EQ(entryText(first), "20");
  EXPECT_EQ(tapeLines(first), (std::vector<std::string>{"2| +", "3| x", "4| =", "20| T"}));
  const Json& second = mainWindow(result.dumps[1]);
  EXPECT_EQ(entryText(second), "20");
  EXPECT_EQ(tapeLines(second), (std::vector<std::string>{"2| +", "3| x", "4| =", "20| T", "", "20| =", "20| T", "",
                                                          "20| =", "20| T"}));
}

TEST_F(ProgramTest, MenuShowsItsItemsAndCheckMarksAndFollowsTheCommands) {
  ProgramRun result = run("dump\nmenu Configure/Components/Number Pad\nmenu Configure/Decimals/Number/2\n"
                   "menu Configure/Syntax/RPN\ndump\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  ASSERT_EQ(result.dumps.size(), 2u) << result.errors;
  const Json& menu = mainWindow(result.dumps[0])["menu"];
  ASSERT_EQ(menu.items.size(), 4u);
  EXPECT_EQ(menu[0]["text"].text, "&File");
  EXPECT_EQ(menu[3]["text"].text, "&Help");
  struct Row {
    const char* text;
    bool checked;
    bool grayed;
  };
  const Row before[] = {{"&Tape...", true, false},          {"&Number Pad", true, false},
                        {"As &Needed", true, false},        {"        &2", false, false},
                        {"&Calculator", true, false},       {"&RPN", false, false},
                        {"&Negatives Red", true, false},    {"Always On &Top", false, false},
                        {"Cu&t\tShift+Del", false, true},   {"&Copy Only Numbers", false, true},
                        {"&Decimal", true, false},          {"&Auto Insert", false, false}};
  for (const Row& row : before) {
    const Json* item = menuItem(menu, row.text);
    ASSERT_NE(item, nullptr) << row.text;
    EXPECT_EQ((*item)["checked"].boolean, row.checked) << row.text;
    EXPECT_EQ((*item)["grayed"].boolean, row.grayed) << row.text;
  }

  const Json& after = mainWindow(result.dumps[1]);
  // The grayed column is not compared for these rows.
  const Row changed[] = {{"&Number Pad", false, false}, {"As &Needed", false, false}, {"        &2", true, false},
                         {"&Calculator", false, false}, {"&RPN", true, false}};
  for (const Row& row : changed) {
    const Json* item = menuItem(after["menu"], row.text);
    ASSERT_NE(item, nullptr) << row.text;
    EXPECT_EQ((*item)["checked"].boolean, row.checked) << row.text;
  }
  // Six bars, the tape's list and the entry line's two statics make nine children at a fresh
  // start.
  EXPECT_EQ(after["children"].items.size(), 8u);  // the number pad's dialog is gone
  // The fixed two decimals apply to a value shown by the engine.
  EXPECT_EQ(entryText(after), "0.00");
}

TEST_F(ProgramTest, SavedSettingsComeBackAtTheNextStart) {
  // Trig=0 and History=0 each take one window away from the usual nine.
  writeSettings("Left=40\r\nTop=30\r\nTrig=0\r\nHistory=0\r\nDecimals=2\r\nExit Style=1\r\n");
  ProgramRun result = run("type 7\ndump\ncommand 29\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  ASSERT_EQ(result.dumps.size(), 1u) << result.errors;
  const Json& window = mainWindow(result.dumps[0]);
  EXPECT_EQ(window["x"].integer(), 40);
  EXPECT_EQ(window["y"].integer(), 30);
  EXPECT_EQ(window["children"].items.size(), 7u);  // no tape, no trigonometry bar
  // Decimals=2 does not touch a number still being typed, so this is not "7.00".
  EXPECT_EQ(entryText(window), "7");

  std::ifstream saved(root + "/drive_c/WINDOWS/sumora.ini", std::ios::binary);
  std::stringstream bytes;
  bytes << saved.rdbuf();
  // Keys already in the file keep their place and the others are added after them, so the order is
  // part of the check.
  EXPECT_EQ(bytes.str(),
            "[Sumora]\r\nLeft=40\r\nTop=30\r\nTrig=0\r\nHistory=0\r\nDecimals=2\r\nExit Style=1\r\nOnTop=0\r\n"
            "Syntax=261\r\nRedNegs=1\r\nUnits=241\r\nHistLines=8\r\nStatistics=1\r\nMemory=1\r\nAutoDec=0\r\n"
            "Finance=1\r\nFunctions=1\r\nNumpad=1\r\n");
}

TEST_F(ProgramTest, ScreenshotShowsTheWholeCalculator) {
  const std::string shot = root + "/calculator.png";
  ProgramRun result = run("type 12.5+7=\nscreenshot " + shot + "\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png.good());
  // Zeroed, so that a file too short to fill it fails the comparison below.
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  // A PNG file starts with a byte outside ASCII, followed by these three letters, hence the offset
  // of 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
  // Keep a copy where a person can look at it after the run.
  if (const char* keep = getenv("SUMORA_KEEP_SCREENSHOT")) {
    std::ifstream from(shot, std::ios::binary);
    std::ofstream(keep, std::ios::binary) << from.rdbuf();
  }
}
