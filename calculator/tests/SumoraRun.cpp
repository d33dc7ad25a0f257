/*
 * Runs the program as a child process on a temporary root and turns what it prints into Screen
 * values that tests can compare. SetUp makes the root, run writes the script there, starts the
 * program, reads its JSON dumps from a pipe and leaves exitCode and errors behind, which
 * runExpecting then checks. Screen's lookups search the dumped window tree. The free functions
 * build tape file bytes and compute expected window sizes from the headless display's metrics.
 */
#include "calculator/tests/SumoraRun.h"

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "testing/FreshDisplay.h"
#include "windows.h"

// POSIX leaves this declaration to the program that uses it.
extern char** environ;

namespace blackbox {

namespace {

// Depth first, each item before its submenu, so the first match in menu order wins. The result
// points into the given tree and is valid only as long as that is.
const Json* findItemAsGiven(const Json& items, const std::string& text) {
  for (const Json& item : items.items) {
    if (item["text"].text == text) return &item;
    if (const Json* found = findItemAsGiven(item["items"], text)) return found;
  }
  return nullptr;
}

const Json* findItem(const Json& items, const std::string& text) {
  for (const Json& item : items.items) {
    std::string plain;
    // Compares what a user reads: "Cu&t\tShift+Del" becomes "Cut" and "        &2" becomes "2".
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

// Sorts the windows by class: "Sumora" is the main window, anything else counts as a dialog. The
// vectors tape, runs, red and selected grow together, so one index means the same tape line in
// each.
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
      // The mask leaves the bits that give the static's alignment, so other style flags do not
      // disturb the comparison.
      if (kind == "Static" && (child["style"].integer() & 0x0F) == SS_RIGHT)
        screen.entry = child["text"].text;
      // #32770 is the Windows dialog class. A bar is known by the text of its first child, such as
      // "MS".
      if (kind == "#32770") screen.bars.push_back(child["children"][0]["text"].text);
      if (kind != "ListBox") continue;
      screen.tapeTop = child["top"].integer();
      for (const Json& item : child["items"].items) {
        std::string line, runs;
        bool red = false;
        for (const Json& run : item["runs"].items) {
          std::string text = run["text"].text;
          // runs keeps the blanks and marks the borders, while line puts one blank between the
          // parts: the runs "20" and " T" give "20| T" and "20 T". One red run makes the whole
          // line red.
          runs += (runs.empty() ? "" : "|") + text;
          if (!line.empty()) {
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

std::atomic<int> runNumber{0};

}  // namespace

// GoogleTest finds this by its name and the namespace of Box, and prints readable boxes when a
// comparison fails.
void PrintTo(const Box& box, std::ostream* out) {
  *out << "{\"" << box.text << "\", \"" << box.caption << "\", " << box.style << "}";
}

const Json* Screen::menuItem(const std::string& text) const {
  return findItem(mainWindow["menu"], text);
}

const Json* Screen::menuItemAsGiven(const std::string& text) const {
  return findItemAsGiven(mainWindow["menu"], text);
}

// A missing item fails the test here and reads as unchecked, so a misspelt name cannot pass
// unnoticed where false is expected.
bool Screen::checked(const std::string& item) const {
  const Json* found = menuItem(item);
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
    // Only the low 16 bits count, so an id of -1 matches a dumped 65535.
    if ((child["id"].integer() & 0xFFFF) == (id & 0xFFFF)) return &child;
    if (const Json* found = control(child, id)) return found;
  }
  return nullptr;
}

void SumoraRun::SetUp() {
  // An array and not a literal pointer, because mkdtemp writes the final name over the X's.
  char pattern[] = "/tmp/sumora-blackbox-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  char resolved[PATH_MAX];
  ASSERT_NE(realpath(pattern, resolved), nullptr);
  root = resolved;
}

void SumoraRun::TearDown() {
  // FTW_DEPTH visits the contents before their directory, which remove can delete only when empty.
  // FTW_PHYS keeps the walk from following links out of the root.
  nftw(
      root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::vector<Screen> SumoraRun::run(const std::string& script) {
  const std::string scriptFile = root + "/script.txt";
  std::ofstream(scriptFile, std::ios::binary) << script;
  const std::string errFile = root + "/err.txt";
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string line = *entry;
    // The leak checker's settings (scripts/test.sh) pass on with the rest.
    if (line.rfind("SUMORA_", 0) != 0 && line.rfind("DISPLAY=", 0) != 0) variables.push_back(line);
  }
  variables.push_back("SUMORA_ROOT=" + root);
  variables.push_back("SUMORA_DISPLAY=script:" + scriptFile);
  // The process id separates test programs running side by side, the counter separates runs within
  // one.
  variables.push_back("SUMORA_SESSION=blackbox-" + std::to_string(getpid()) + "-" +
                      std::to_string(++runNumber));
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  // The pointers lead into the strings of variables, so nothing may be added there from here on;
  // growing could move them.
  for (std::string& line : variables) envp.push_back(line.data());
  envp.push_back(nullptr);

  // The dumps come through a pipe, so that a file-size limit given to the program binds only
  // the files it writes itself.
  int dumps[2];
  // Close-on-exec keeps both ends out of the child, except the copy that dup2 makes as its
  // standard output.
  if (pipe2(dumps, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, dumps[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = SUMORA_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t child = 0;
  exitCode = -1;
  // The child takes the limit with it when it is made; this process writes nothing meanwhile.
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  rlimit limited = unlimited;
  // Only the soft limit changes. The hard one stays, so that the old value can be set again after
  // the spawn.
  limited.rlim_cur = std::min(fileSizeLimit, unlimited.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limited);
  const int spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv, envp.data());
  setrlimit(RLIMIT_FSIZE, &unlimited);
  posix_spawn_file_actions_destroy(&files);
  // While this process held a writing end, the read below would never see the end of the output.
  close(dumps[1]);
  std::string output;
  char chunk[65536];
  // Reads to the end before waiting for the child, which would otherwise block on a full pipe
  // while waitpid waits for it.
  for (ssize_t got; (got = read(dumps[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    output.append(chunk, static_cast<size_t>(got));
  }
  close(dumps[0]);
  std::vector<Screen> screens;
  if (spawned != 0) return screens;
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is told as shells do it: signal 9 gives 137.
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  std::istringstream out(output);
  for (std::string line; std::getline(out, line);) {
    // Other output and lines that do not parse are skipped, so a broken dump shows as a missing
    // screen.
    if (line.empty() || line[0] != '{') continue;
    std::string error;
    Json dump = Json::parse(line, &error);
    if (dump.kind == Json::Kind::Object) screens.push_back(screenOf(dump));
  }
  errors = readFile("err.txt");
  return screens;
}

std::vector<Screen> SumoraRun::runExpecting(const std::string& script, size_t dumps) {
  std::vector<Screen> screens = run(script);
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(screens.size(), dumps) << errors;
  EXPECT_EQ(errors, "") << "the script display refused a line";
  // The checks above let the test go on, so missing screens are filled with empty ones and indexes
  // below dumps stay valid.
  screens.resize(dumps);
  return screens;
}

void SumoraRun::writeFile(const std::string& relative, const std::string& bytes) {
  std::string path = root;
  std::stringstream parts(relative);
  std::vector<std::string> names;
  for (std::string name; std::getline(parts, name, '/');) names.push_back(name);
  // Stops before the last name, which is the file. mkdir fails harmlessly on directories that
  // exist already.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    path += "/" + names[i];
    mkdir(path.c_str(), 0700);
  }
  std::ofstream(root + "/" + relative, std::ios::binary) << bytes;
}

// A missing file reads as an empty string; exists tells the two apart.
std::string SumoraRun::readFile(const std::string& relative) const {
  std::ifstream in(root + "/" + relative, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool SumoraRun::exists(const std::string& relative) const {
  struct stat info;
  return stat((root + "/" + relative).c_str(), &info) == 0;
}

namespace {

// Copies the bytes as they lie in memory, so the order is little-endian only on such a machine.
void little(std::string& out, const void* data, size_t size) {
  out.append(static_cast<const char*>(data), size);
}

}  // namespace

std::string tapeHeader(float version, int16_t count) {
  // The length 7 takes in the terminating zero. With version and count the header has 7 + 4 + 2 =
  // 13 bytes.
  std::string bytes("Sumora", 7);
  little(bytes, &version, 4);
  little(bytes, &count, 2);
  return bytes;
}

// Written field by field to avoid the padding a struct would have: 2 + 2 + 8 + 2 + 1 + 1 = 16
// bytes. A header and two entries make 45.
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
  // Must come first, since the calls below measure the installed display.
  platform::installFreshHeadlessDisplay();
  const LONG units = GetDialogBaseUnits();
  return Units{LOWORD(units), HIWORD(units), GetSystemMetrics(SM_CYBORDER)};
}

SIZE outerSize(int clientHeight) {
  const Units u = scriptUnits();
  RECT r{0, 0, u.dialogX(116), clientHeight};
  AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, TRUE);
  // AdjustWindowRect moves left and top below zero, so the size is the difference and not right
  // and bottom alone.
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int outerHeight(int clientHeight) {
  return outerSize(clientHeight).cy;
}

}  // namespace blackbox
