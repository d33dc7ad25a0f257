#include "platform/display/script/ScriptDisplay.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/display/DumpOnSignal.h"
#include "platform/kernel/CodePage.h"

namespace platform {
namespace {

// The window system's double-click time: two clicks further apart are two clicks.
constexpr DWORD kDoubleClickTime = 500;

// The message box on screen and its ending, as the message box module offers them.
HWND openMessageBox() {
  auto open = displayServices().openMessageBox;
  return open ? open() : 0;
}

bool endOpenMessageBox(int answer) {
  auto end = displayServices().endOpenMessageBox;
  return end && end(answer);
}

// One item of a menu as the Windows calls report it.
struct MenuEntry {
  std::string text;  // as given: '&' and the tab before the shortcut kept
  UINT state = 0;
  HMENU popup = 0;
  // A popup reports its item count in the high byte, where MF_SEPARATOR lies.
  bool separator() const { return !popup && (state & MF_SEPARATOR) != 0; }
  bool grayed() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
};

std::vector<MenuEntry> menuEntries(HMENU menu) {
  std::vector<MenuEntry> entries;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MenuEntry entry;
    entry.state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    entry.popup = GetSubMenu(menu, i);
    int length = GetMenuString(menu, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
    entry.text.assign(static_cast<size_t>(length > 0 ? length + 1 : 1), '\0');
    length = GetMenuString(menu, static_cast<UINT>(i), entry.text.data(), static_cast<int>(entry.text.size()),
                           MF_BYPOSITION);
    entry.text.resize(static_cast<size_t>(length > 0 ? length : 0));
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The name a menu path gives an item: its label without the access-letter marks, the shortcut
// after the tab and the blanks ("Save As...", "Number Pad").
std::string pathName(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    if (text[i] != ' ') out += text[i];
  }
  return out;
}

std::string textOf(HWND window) {
  char text[512] = {0};
  GetWindowText(window, text, sizeof text);
  return text;
}

// A control's text as a user reads it: without the access-letter marks.
std::string readable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

bool isClass(HWND window, const char* name) {
  char found[64] = {0};
  GetClassName(window, found, sizeof found);
  return strcasecmp(found, name) == 0;
}

// The first visible descendant that satisfies wanted, depth first in z-order.
template <typename Wanted>
HWND findDescendant(HWND parent, const Wanted& wanted) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    if (wanted(child)) return child;
    if (HWND inner = findDescendant(child, wanted)) return inner;
  }
  return 0;
}

POINT frameOffset(HWND topLevel) {
  RECT frame{};
  GetWindowRect(topLevel, &frame);
  return POINT{frame.left, frame.top};
}

// Where an item of a list box lies in its top-level window's frame, scrolling it into view first.
bool itemPoint(HWND list, int index, POINT* point) {
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  if (index < 0 || index >= count) return false;
  RECT client{};
  GetClientRect(list, &client);
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  if (item.top < client.top || item.bottom > client.bottom || item.bottom <= item.top) {
    // Scrolled, as a user would before clicking.
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &centre);
  HWND top = list;
  while (GetParent(top)) top = GetParent(top);
  POINT offset = frameOffset(top);
  *point = POINT{centre.x - offset.x, centre.y - offset.y};
  return true;
}

HWND topLevelOfWindow(HWND window) {
  HWND top = window;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD) && GetParent(top)) top = GetParent(top);
  return top;
}

// The control a click names: in the active window, else in another enabled window of this
// program, as a person clicks the control where they see it (the press activates its window).
// Fills in the window it was found in.
HWND controlToClick(const script::ScriptCommand& command, HWND* window) {
  auto wanted = [&](HWND child) {
    return command.clickById ? GetDlgCtrlID(child) == command.id
                             : sameTextIgnoringCase(readable(textOf(child)), readable(command.text));
  };
  if (HWND control = *window ? findDescendant(*window, wanted) : 0) return control;
  for (HWND other = GetWindow(GetDesktopWindow(), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
    if (other == *window || !IsWindowVisible(other) || !IsWindowEnabled(other)) continue;
    if (HWND control = findDescendant(other, wanted)) {
      *window = other;
      return control;
    }
  }
  return 0;
}

}  // namespace

ScriptDisplay::ScriptDisplay(std::unique_ptr<std::istream> input, std::string name)
    : input_(std::move(input)), name_(std::move(name)) {
  dumpOnSignal().install();
}

ScriptDisplay::ScriptDisplay() : name_("session") {
  dumpOnSignal().install();
}

void ScriptDisplay::report(const std::string& what) const {
  if (!input_) {
    // The script's own display reports it, at the script's line.
    const_cast<ScriptDisplay*>(this)->sessionReports_ += what + "\n";
    return;
  }
  refused_ = true;
  std::fprintf(stderr, "%s:%d: %s\n", name_.c_str(), lineNumber_, what.c_str());
}

int ScriptDisplay::exitStatus(int programStatus) const {
  constexpr int kScriptRefused = 2;
  return programStatus == 0 && refused_ ? kScriptRefused : programStatus;
}

bool ScriptDisplay::takeScriptLine(const std::string& line) {
  if (input_) return false;
  sessionLines_.push_back(line);
  return true;
}

std::string ScriptDisplay::takeScriptReports() {
  std::string reports;
  reports.swap(sessionReports_);
  return reports;
}

bool ScriptDisplay::scriptLinesPending() const {
  return !sessionLines_.empty() || !typed_.empty() || !steps_.empty() || hasPendingInput() ||
         (boxPending_ && !holding_);
}

bool ScriptDisplay::answerForeignMessageBox(UINT style, int* answer, bool* hold) {
  if (!input_) return false;
  *hold = holdNext_;
  *answer = defaultAnswer(style);
  if (holdNext_) {
    holdNext_ = false;
    holdingForeign_ = true;
  } else if (!answers_.empty()) {
    *answer = answers_.front();
    answers_.pop_front();
  }
  return true;
}

// A line for the active window when another program shows it: that program's display carries
// it out, and what it could not do is reported here.
bool ScriptDisplay::runInOtherProgram(const script::ScriptCommand& command) {
  using script::CommandKind;
  static const std::set<CommandKind> forActiveWindow{
      CommandKind::Type,  CommandKind::Key,    CommandKind::Menu,        CommandKind::Command,
      CommandKind::Click, CommandKind::Select, CommandKind::DoubleClick, CommandKind::Resize};
  bool endsHeldBox = command.kind == CommandKind::Answer && !command.hold && holdingForeign_;
  if (!input_ || (!forActiveWindow.count(command.kind) && !endsHeldBox)) return false;
  auto isOther = displayServices().isOtherProgramsWindow;
  HWND window = target();
  if (!window || !isOther || !isOther(window)) return false;
  // A control that the other program's window lacks and this program shows is clicked here.
  HWND shown = window;
  if (command.kind == CommandKind::Click && controlToClick(command, &shown) && !isOther(shown)) return false;
  if (endsHeldBox) holdingForeign_ = false;
  auto run = displayServices().runScriptLineIn;
  std::string reports;
  if (!run || !run(window, line_, &reports)) {
    report("the program of the active window has gone");
    return true;
  }
  std::stringstream lines(reports);
  for (std::string reason; std::getline(lines, reason);)
    if (!reason.empty()) report(reason);
  return true;
}

void ScriptDisplay::settleSession() const {
  if (auto settle = displayServices().awaitSessionIdle) settle();
}

HWND ScriptDisplay::target() const {
  HWND active = GetActiveWindow();
  if (active && IsWindow(active)) return topLevelOfWindow(active);
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT))
    if (IsWindowVisible(window)) return window;
  return 0;
}

bool ScriptDisplay::readCommand(script::ScriptCommand* command) {
  std::string line;
  while (!ended_) {
    if (!input_) {
      if (sessionLines_.empty()) return false;
      line = std::move(sessionLines_.front());
      sessionLines_.pop_front();
    } else if (!std::getline(*input_, line)) {
      ended_ = true;
      return false;
    } else {
      ++lineNumber_;
    }
    line_ = line;
    std::string error;
    if (!script::parseScriptLine(line, command, &error)) {
      report(error);
      continue;
    }
    if (command->kind != script::CommandKind::None) return true;
  }
  return false;
}

bool ScriptDisplay::pumpEvents(DisplayEvents& events, int timeoutMs) {
  dumpOnSignal().serviceRequest();
  if (hasPendingInput()) return HeadlessDisplay::pumpEvents(events, 0);
  if (holding_ && !openMessageBox()) holding_ = false;
  // Typed-ahead keys come before the answer to a box that one of them opened: the box has the
  // focus, so they are its keys, and one of them may end it.
  if (feedTypedKey()) return HeadlessDisplay::pumpEvents(events, 0);
  if (boxPending_ && openMessageBox() && !holding_) {
    boxPending_ = false;
    endOpenMessageBox(boxAnswer_);
    return true;
  }
  // A program that only looks at its queue is not waiting: the script waits with it.
  if (timeoutMs == 0) return true;
  if (!steps_.empty()) {
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return HeadlessDisplay::pumpEvents(events, 0);
  }
  script::ScriptCommand command;
  while (readCommand(&command)) {
    execute(command);
    feedTypedKey();
    // Commands that feed nothing (dump, answer, a refused one) let the next line run at once.
    if (hasPendingInput() || !steps_.empty() || command.kind == script::CommandKind::Wait ||
        command.kind == script::CommandKind::Command || command.kind == script::CommandKind::Menu ||
        command.kind == script::CommandKind::Clipboard ||
        (command.kind == script::CommandKind::Answer && openMessageBox()))
      return HeadlessDisplay::pumpEvents(events, 0);
  }
  return false;
}

bool ScriptDisplay::answerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, int* answer) {
  (void)owner;
  (void)text;
  (void)caption;
  (void)answer;
  // A box in a program the session's script drives is answered as that script says.
  auto ask = displayServices().askScriptForAnswer;
  bool hold = false;
  if (!input_ && ask && ask(style, &boxAnswer_, &hold)) {
    holding_ = hold;
    boxPending_ = true;
    return false;
  }
  if (holdNext_) {
    holdNext_ = false;
    holding_ = true;
  }
  boxAnswer_ = defaultAnswer(style);
  if (!holding_ && !answers_.empty()) {
    boxAnswer_ = answers_.front();
    answers_.pop_front();
  }
  boxPending_ = true;
  // The real box is shown so a screenshot can catch it; the next pump answers it.
  return false;
}

bool ScriptDisplay::execute(const script::ScriptCommand& command) {
  using script::CommandKind;
  if (runInOtherProgram(command)) return true;
  switch (command.kind) {
    case CommandKind::None:
      return true;
    case CommandKind::Type:
      return typeText(command.text);
    case CommandKind::Key: {
      HWND window = target();
      if (!window) {
        report("key: no window to type into");
        return false;
      }
      pressKey(window, command.key);
      return true;
    }
    case CommandKind::Menu:
      return chooseMenu(command.text);
    case CommandKind::Command: {
      HWND window = target();
      if (!window) {
        report("command: no active window");
        return false;
      }
      PostMessage(window, WM_COMMAND, static_cast<WPARAM>(command.id), 0);
      return true;
    }
    case CommandKind::Click:
      return click(command);
    case CommandKind::Select:
      return selectItems(command.numbers);
    case CommandKind::DoubleClick:
      return doubleClickItem(command.numbers[0]);
    case CommandKind::Resize: {
      HWND window = target();
      if (!window) {
        report("resize: no active window");
        return false;
      }
      RECT frame{};
      GetWindowRect(window, &frame);
      feedFrame(window,
                RECT{frame.left, frame.top, frame.left + command.numbers[0], frame.top + command.numbers[1]});
      return true;
    }
    case CommandKind::Answer:
      if (command.hold) {
        holdNext_ = true;
        return true;
      }
      if (holding_ && openMessageBox()) {
        holding_ = false;
        boxPending_ = false;
        endOpenMessageBox(command.id);
        return true;
      }
      answers_.push_back(command.id);
      return true;
    case CommandKind::Wait:
      advanceClock(static_cast<DWORD>(command.numbers[0]));
      settleSession();
      return true;
    case CommandKind::Clipboard:
      return putOnClipboard(command.text);
    case CommandKind::Dump: {
      auto source = displayServices().windowDump;
      std::string dump = source ? source() : std::string("{}\n");
      std::fwrite(dump.data(), 1, dump.size(), stdout);
      std::fflush(stdout);
      return true;
    }
    case CommandKind::Screenshot:
      if (!saveScreenshot(0, command.text)) {
        report("screenshot: could not write " + command.text);
        return false;
      }
      return true;
  }
  return false;
}

void ScriptDisplay::pressKey(HWND window, const script::KeyName& key) {
  // Modifiers go down first and up last, as fingers do.
  if (key.alt && key.virtualKey != VK_MENU) feedKey(window, true, VK_MENU, true);
  if (key.control && key.virtualKey != VK_CONTROL) feedKey(window, true, VK_CONTROL, key.alt);
  if (key.shift && key.virtualKey != VK_SHIFT) feedKey(window, true, VK_SHIFT, key.alt);
  feedKey(window, true, key.virtualKey, key.alt || key.virtualKey == VK_MENU);
  if (key.character) feedChar(window, key.character, key.alt);
  feedKey(window, false, key.virtualKey, key.alt);
  if (key.shift && key.virtualKey != VK_SHIFT) feedKey(window, false, VK_SHIFT, key.alt);
  if (key.control && key.virtualKey != VK_CONTROL) feedKey(window, false, VK_CONTROL, key.alt);
  if (key.alt && key.virtualKey != VK_MENU) feedKey(window, false, VK_MENU, false);
}

bool ScriptDisplay::typeText(const std::string& text) {
  if (!target()) {
    report("type: no window to type into");
    return false;
  }
  for (unsigned char character : text) {
    script::KeyName key;
    if (!script::keyForCharacter(character, &key)) key = script::KeyName{0, character};  // composed input
    typed_.push_back(key);
  }
  return true;
}

// One typed key, to the window that is active now; false when none was waiting. Fed all at once,
// the keys would be routed to the focus of the moment they were fed, before the program had
// acted on the first of them.
bool ScriptDisplay::feedTypedKey() {
  if (typed_.empty()) return false;
  HWND window = target();
  if (!window) {
    report("type: no window to type into; " + std::to_string(typed_.size()) + " characters not typed");
    typed_.clear();
    return false;
  }
  if (auto isOther = displayServices().isOtherProgramsWindow; input_ && isOther && isOther(window)) {
    // The focus went to another program (a key before started or activated it): the rest of
    // the line is typed there.
    std::string rest;
    for (const script::KeyName& key : typed_) rest += static_cast<char>(key.character);
    typed_.clear();
    std::string line = line_;
    line_ = "type " + rest;
    script::ScriptCommand command;
    command.kind = script::CommandKind::Type;
    runInOtherProgram(command);
    line_ = line;
    return false;
  }
  script::KeyName key = typed_.front();
  typed_.pop_front();
  if (key.virtualKey)
    pressKey(window, key);
  else
    feedChar(window, key.character, false);
  return true;
}

bool ScriptDisplay::chooseMenu(const std::string& path) {
  HWND window = target();
  HMENU menu = window ? GetMenu(window) : 0;
  if (!menu) {
    report("menu: the active window has no menu");
    return false;
  }
  std::vector<std::string> names;
  std::stringstream parts(path);
  for (std::string name; std::getline(parts, name, '/');) names.push_back(withoutBlanks(name));
  std::vector<UINT> keys;
  std::string walked;
  for (size_t level = 0; level < names.size(); ++level) {
    std::vector<MenuEntry> current = menuEntries(menu);
    int found = -1;
    for (size_t i = 0; i < current.size(); ++i)
      if (!current[i].separator() && sameTextIgnoringCase(pathName(current[i].text), names[level]))
        found = static_cast<int>(i);
    walked += (level ? "/" : "") + names[level];
    if (found < 0) {
      report("menu: no item \"" + ansiToUtf8(walked) + "\"");
      return false;
    }
    const MenuEntry& item = current[static_cast<size_t>(found)];
    bool last = level + 1 == names.size();
    if (item.grayed()) {
      report("menu: \"" + ansiToUtf8(walked) + "\" is grayed");
      return false;
    }
    if (!last && !item.popup) {
      report("menu: \"" + ansiToUtf8(walked) + "\" has no submenu");
      return false;
    }
    if (last && item.popup) {
      report("menu: \"" + ansiToUtf8(walked) + "\" opens a submenu; name one of its items");
      return false;
    }
    // The loop opens with the first bar item highlighted, and a popup with its first
    // selectable item; arrows skip separators.
    int first = 0;
    if (level > 0)
      while (first < found && current[static_cast<size_t>(first)].separator()) ++first;
    for (int i = first + 1; i <= found; ++i)
      if (!current[static_cast<size_t>(i)].separator()) keys.push_back(level == 0 ? VK_RIGHT : VK_DOWN);
    if (item.popup) keys.push_back(level == 0 ? VK_DOWN : VK_RIGHT);
    menu = item.popup;
  }
  keys.push_back(VK_RETURN);
  PostMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
  for (UINT key : keys) {
    feedKey(window, true, key, false);
    feedKey(window, false, key, false);
  }
  return true;
}

bool ScriptDisplay::click(const script::ScriptCommand& command) {
  HWND window = target();
  HWND control = controlToClick(command, &window);
  if (!control) {
    report("click: no control \"" +
           (command.clickById ? "#" + std::to_string(command.id) : ansiToUtf8(command.text)) +
           "\" in the active window");
    return false;
  }
  RECT rect{};
  GetWindowRect(control, &rect);
  POINT offset = frameOffset(window);
  separateFromLastClick();
  feedClick(window, POINT{(rect.left + rect.right) / 2 - offset.x, (rect.top + rect.bottom) / 2 - offset.y});
  return true;
}

bool ScriptDisplay::selectItems(const std::vector<int>& indexes) {
  HWND window = target();
  HWND list = window ? findDescendant(window, [](HWND child) { return isClass(child, "ListBox"); }) : 0;
  if (!list) {
    report("select: no list box in the active window");
    return false;
  }
  LONG style = GetWindowLong(list, GWL_STYLE);
  bool multiple = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  if (!multiple && indexes.size() > 1) {
    report("select: the list box takes one selection only");
    return false;
  }
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int index : indexes)
    if (index >= count) {
      report("select: no item " + std::to_string(index) + " (the list has " + std::to_string(count) + ")");
      return false;
    }
  std::set<int> wanted(indexes.begin(), indexes.end());
  bool control = (style & LBS_EXTENDEDSEL) != 0;
  // One click a pump: each click may scroll the list, so the next item's place is found after.
  steps_.push_back([this, list, wanted, control, multiple, count]() {
    selectStep(list, wanted, control, multiple, 2 * count + 2);
  });
  return true;
}

void ScriptDisplay::selectStep(HWND list, const std::set<int>& wanted, bool control, bool multiple,
                               int budget) {
  if (!IsWindow(list) || budget <= 0) return;
  int total = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < total; ++i) {
    bool selected = SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    bool want = wanted.count(i) != 0;
    if (selected == want || (!multiple && !want)) continue;
    POINT point{};
    if (!itemPoint(list, i, &point)) return;
    HWND top = topLevelOfWindow(list);
    // Each click stands alone: a scrolled item can lie just where the click before it was.
    separateFromLastClick();
    if (control) feedKey(top, true, VK_CONTROL, false);
    UINT keys = control ? MK_CONTROL : 0;
    feedMouse(top, WM_MOUSEMOVE, point, keys);
    feedMouse(top, WM_LBUTTONDOWN, point, keys | MK_LBUTTON);
    feedMouse(top, WM_LBUTTONUP, point, keys);
    if (control) feedKey(top, false, VK_CONTROL, false);
    steps_.push_front([this, list, wanted, control, multiple, budget]() {
      selectStep(list, wanted, control, multiple, budget - 1);
    });
    return;
  }
}

bool ScriptDisplay::doubleClickItem(int index) {
  HWND window = target();
  HWND list = window ? findDescendant(window, [](HWND child) { return isClass(child, "ListBox"); }) : 0;
  if (!list) {
    report("dblclick: no list box in the active window");
    return false;
  }
  if (index >= static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0))) {
    report("dblclick: no item " + std::to_string(index));
    return false;
  }
  separateFromLastClick();
  steps_.push_back([this, list, index]() {
    POINT point{};
    if (!IsWindow(list) || !itemPoint(list, index, &point)) return;
    HWND top = topLevelOfWindow(list);
    feedMouse(top, WM_MOUSEMOVE, point, 0);
    feedMouse(top, WM_LBUTTONDOWN, point, MK_LBUTTON);
    feedMouse(top, WM_LBUTTONUP, point, 0);
    feedMouse(top, WM_LBUTTONDBLCLK, point, MK_LBUTTON);
    feedMouse(top, WM_LBUTTONUP, point, 0);
  });
  return true;
}

void ScriptDisplay::separateFromLastClick() {
  if (clicked_) {
    DWORD since = now() - lastClickAt_;
    if (since <= kDoubleClickTime) advanceClock(kDoubleClickTime + 1 - since);
  }
  clicked_ = true;
  lastClickAt_ = now();
}

bool ScriptDisplay::putOnClipboard(const std::string& text) {
  HWND owner = target();
  if (!OpenClipboard(owner)) {
    report("clipboard: it could not be opened");
    return false;
  }
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text.size() + 1));
  char* bytes = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
  bool placed = false;
  if (bytes) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    placed = SetClipboardData(CF_TEXT, memory) != 0;
  }
  if (!placed && memory) GlobalFree(memory);
  CloseClipboard();
  if (!placed) report("clipboard: the text could not be placed");
  return placed;
}

std::unique_ptr<Display> createScriptDisplay(const std::string& file, std::string* error) {
  // A program started into a scripted session takes its lines from the session's script.
  const char* owner = std::getenv("SUMORA_DISPLAY_OWNER");
  if (file.empty() && owner && *owner) return std::make_unique<ScriptDisplay>();
  if (file.empty()) {
    if (error) *error = "The script display needs a file: SUMORA_DISPLAY=script:FILE";
    return nullptr;
  }
  std::unique_ptr<std::istream> input;
  if (file == "-") {
    // Standard input, without owning it.
    input = std::make_unique<std::istream>(std::cin.rdbuf());
  } else {
    auto stream = std::make_unique<std::ifstream>(file);
    if (!*stream) {
      if (error) *error = "Cannot read the script " + file + ": " + std::strerror(errno);
      return nullptr;
    }
    input = std::move(stream);
  }
  return std::make_unique<ScriptDisplay>(std::move(input), file == "-" ? "stdin" : file);
}

}  // namespace platform
