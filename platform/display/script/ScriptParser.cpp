/*
 * Turns one line of a display script into a ScriptCommand and carries nothing out. parseScriptLine
 * strips the line ending, splits off the first word, finds its row in kCommands and passes that
 * row's parser the remaining text in two forms, exact and trimmed. The parser fills the command or
 * leaves a reason for the refusal. Key names go through parseKeyName, which collects modifiers and
 * falls back on keyForCharacter for a single letter or digit. The functions share only constant
 * tables, so lines can be parsed in any order.
 */
#include "platform/display/script/ScriptParser.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/kernel/CodePage.h"

namespace platform::script {
namespace {

struct NamedKey {
  const char* name;
  UINT virtualKey;
  BYTE character;
};

// Searched from the top without regard to case, so an alias is simply a second row with the same
// key. Alt, Shift and Ctrl are listed because they can also be pressed alone, as in "key Ctrl".
const NamedKey kNamedKeys[] = {
    {"Enter", VK_RETURN, '\r'}, {"Return", VK_RETURN, '\r'},
    {"Esc", VK_ESCAPE, 27},     {"Escape", VK_ESCAPE, 27},
    {"Tab", VK_TAB, '\t'},      {"Backspace", VK_BACK, 8},
    {"Delete", VK_DELETE, 0},   {"Del", VK_DELETE, 0},
    {"Insert", VK_INSERT, 0},   {"Ins", VK_INSERT, 0},
    {"Up", VK_UP, 0},           {"Down", VK_DOWN, 0},
    {"Left", VK_LEFT, 0},       {"Right", VK_RIGHT, 0},
    {"Home", VK_HOME, 0},       {"End", VK_END, 0},
    {"PageUp", VK_PRIOR, 0},    {"PageDown", VK_NEXT, 0},
    {"Space", VK_SPACE, ' '},   {"Alt", VK_MENU, 0},
    {"Shift", VK_SHIFT, 0},     {"Ctrl", VK_CONTROL, 0},
};

// Keys of a US keyboard that type punctuation: the character unshifted and shifted.
struct PunctuationKey {
  UINT virtualKey;
  char plain;
  char shifted;
};
const PunctuationKey kPunctuation[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
// The index is the digit whose key types the character with Shift: '!' at 1 is Shift+1, ')' at 0
// is Shift+0.
const char kShiftedDigits[] = ")!@#$%^&*(";

std::string rest(const std::string& line, size_t from) {
  size_t start = line.find_first_not_of(' ', from);
  return start == std::string::npos ? std::string() : line.substr(start);
}

// Appends to numbers as it goes, so the words before a bad one stay there on failure. Blank text
// succeeds and adds nothing, which is how a bare select passes.
bool parseNumbers(const std::string& text, std::vector<int>* numbers) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    // A leftover character refuses words like 12x. The range keeps the value within int, and
    // strtol's clamped result for an overflowing word falls outside it too.
    if (*end || word.empty() || value < -1000000 || value > 1000000) return false;
    numbers->push_back(static_cast<int>(value));
  }
  return true;
}

// Works in one pass from left to right. An unknown escape such as \q and a backslash at the very
// end are copied unchanged.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[i + 1];
      if (next == 't' || next == 'r' || next == 'n' || next == '\\') {
        out += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
        // Steps over the escaped character, so the second backslash of a pair cannot start another
        // escape: two backslashes followed by n give one backslash and the letter n.
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

// Tries letters, digits, space, shifted digits and then punctuation. On false the character is
// still set, with virtualKey 0, so the caller can send it alone. Control characters such as a tab
// find no key here.
bool keyForCharacter(BYTE character, KeyName* key) {
  *key = KeyName{};
  key->character = character;
  if (character >= 'a' && character <= 'z') {
    // A letter's virtual key is its capital's code, so 'a' (0x61) and 'A' (0x41) both give 0x41
    // and differ in shift and character.
    key->virtualKey = static_cast<UINT>(std::toupper(character));
    return true;
  }
  if (character >= 'A' && character <= 'Z') {
    key->virtualKey = character;
    key->shift = true;
    return true;
  }
  if (character >= '0' && character <= '9') {
    key->virtualKey = character;
    return true;
  }
  if (character == ' ') {
    key->virtualKey = VK_SPACE;
    return true;
  }
  for (int digit = 0; digit < 10; ++digit)
    if (kShiftedDigits[digit] == character) {
      key->virtualKey = static_cast<UINT>('0' + digit);
      key->shift = true;
      return true;
    }
  for (const PunctuationKey& punctuation : kPunctuation) {
    if (punctuation.plain == static_cast<char>(character) ||
        punctuation.shifted == static_cast<char>(character)) {
      key->virtualKey = punctuation.virtualKey;
      key->shift = punctuation.shifted == static_cast<char>(character);
      return true;
    }
  }
  return false;
}

// Strips modifiers from the front, then tries the word table, F1 to F12 and a single letter or
// digit. For Ctrl+U the key is 0x55 and the character becomes 0x55 - 0x41 + 1 = 0x15. The result
// is built apart and copied at the end, so on false key holds an empty KeyName.
bool parseKeyName(const std::string& name, KeyName* key) {
  *key = KeyName{};
  std::string remaining = name;
  bool shift = false, control = false, alt = false;
  for (;;) {
    size_t plus = remaining.find('+');
    // A plus at the front or the end separates nothing, so "Ctrl+" stays whole and is refused
    // below as an unknown name.
    if (plus == std::string::npos || plus == 0 || plus + 1 == remaining.size()) break;
    std::string modifier = remaining.substr(0, plus);
    if (strcasecmp(modifier.c_str(), "Shift") == 0)
      shift = true;
    else if (strcasecmp(modifier.c_str(), "Ctrl") == 0 || strcasecmp(modifier.c_str(), "Control") == 0)
      control = true;
    else if (strcasecmp(modifier.c_str(), "Alt") == 0)
      alt = true;
    else
      return false;
    remaining = remaining.substr(plus + 1);
  }
  KeyName found;
  bool known = false;
  for (const NamedKey& named : kNamedKeys) {
    if (strcasecmp(named.name, remaining.c_str()) == 0) {
      found.virtualKey = named.virtualKey;
      found.character = named.character;
      known = true;
      break;
    }
  }
  // An empty name gets this far too; remaining[0] then reads the string's terminator and matches
  // neither letter.
  if (!known && (remaining[0] == 'F' || remaining[0] == 'f') && remaining.size() >= 2 &&
      remaining.size() <= 3 && std::isdigit(static_cast<unsigned char>(remaining[1]))) {
    int number = std::atoi(remaining.c_str() + 1);
    // Writing the number back and comparing refuses F05 and F1x, which atoi would read as 5 and 1.
    // F10 gives VK_F1 + 9.
    if (number >= 1 && number <= 12 && std::to_string(number) == remaining.substr(1)) {
      found.virtualKey = static_cast<UINT>(VK_F1 + number - 1);
      known = true;
    }
  }
  if (!known && remaining.size() == 1 && std::isalnum(static_cast<unsigned char>(remaining[0]))) {
    known = keyForCharacter(static_cast<BYTE>(remaining[0]), &found);
    // A capital letter names the key; what it types follows the modifiers given.
    if (std::isalpha(static_cast<unsigned char>(remaining[0]))) {
      // keyForCharacter set shift for a capital; kept, it would make Alt+S press Shift as well.
      found.shift = false;
      found.character = static_cast<BYTE>(std::tolower(static_cast<unsigned char>(remaining[0])));
    }
  }
  if (!known) return false;
  found.shift = found.shift || shift;
  found.control = control;
  found.alt = alt;
  if (std::isalpha(found.character) && found.shift)
    found.character = static_cast<BYTE>(std::toupper(found.character));
  // Ctrl turns a letter into its control code and types nothing for other keys but Enter
  // (a line feed), Backspace and Esc.
  if (control) {
    if (std::isalpha(found.character))
      found.character = static_cast<BYTE>(std::toupper(found.character) - 'A' + 1);
    else if (found.virtualKey == VK_RETURN)
      found.character = '\n';
    else if (found.virtualKey != VK_BACK && found.virtualKey != VK_ESCAPE)
      found.character = 0;
  }
  *key = found;
  return true;
}

int answerId(const std::string& name) {
  static const struct {
    const char* name;
    int id;
  } answers[] = {{"OK", IDOK},       {"Cancel", IDCANCEL}, {"Yes", IDYES},      {"No", IDNO},
                 {"Abort", IDABORT}, {"Retry", IDRETRY},   {"Ignore", IDIGNORE}};
  for (const auto& answer : answers)
    if (strcasecmp(answer.name, name.c_str()) == 0) return answer.id;
  return 0;
}

namespace {

// The text after a command's word: exactly as written (type and clipboard keep their blanks),
// and trimmed (every other command).
struct Arguments {
  std::string exact;
  std::string trimmed;
};

// Fills command from the arguments; false and the reason for a malformed line.
using ParseArguments = bool (*)(const Arguments& arguments, ScriptCommand* command, std::string* why);

bool refuse(std::string* why, const std::string& reason) {
  *why = reason;
  return false;
}

// The numbers of the arguments, between least and most of them.
bool takeNumbers(const Arguments& arguments, ScriptCommand* command, size_t least, size_t most) {
  if (!parseNumbers(arguments.trimmed, &command->numbers)) return false;
  // Callers read numbers[0] only after this has returned true, which the order of their && and ||
  // ensures.
  return command->numbers.size() >= least && command->numbers.size() <= most;
}

bool parseClick(const Arguments& arguments, ScriptCommand* command, std::string* why) {
  const std::string& target = arguments.trimmed;
  if (target.empty()) return refuse(why, "click needs a control's text or #id");
  if (target[0] != '#' || target.size() == 1) {
    command->text = utf8ToAnsi(target);
    return true;
  }
  char* stop = nullptr;
  long id = std::strtol(target.c_str() + 1, &stop, 10);
  // -1 is allowed because static controls commonly carry it; the upper bound is the largest 16-bit
  // id.
  if (*stop || id < -1 || id > 0xFFFF) return refuse(why, "click #ID needs a number");
  command->clickById = true;
  command->id = static_cast<int>(id);
  return true;
}

bool parseAnswer(const Arguments& arguments, ScriptCommand* command, std::string* why) {
  if (strcasecmp(arguments.trimmed.c_str(), "hold") == 0) {
    command->hold = true;
    return true;
  }
  command->id = answerId(arguments.trimmed);
  if (!command->id) return refuse(why, "answer needs OK, Cancel, Yes, No, Abort, Retry, Ignore or hold");
  return true;
}

struct CommandRow {
  const char* word;
  CommandKind kind;
  ParseArguments parse;
};

const CommandRow kCommands[] = {
    {"type", CommandKind::Type,
     [](const Arguments& a, ScriptCommand* c, std::string*) {
       // Windows receive code-page bytes, so the script's UTF-8 is converted here. A bare type
       // gives empty text and is no error.
       c->text = utf8ToAnsi(a.exact);
       return true;
     }},
    {"key", CommandKind::Key,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       return parseKeyName(a.trimmed, &c->key) || refuse(why, "unknown key \"" + a.trimmed + "\"");
     }},
    {"menu", CommandKind::Menu,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       if (a.trimmed.empty()) return refuse(why, "menu needs a path such as File/Open...");
       c->text = utf8ToAnsi(a.trimmed);
       return true;
     }},
    {"command", CommandKind::Command,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       if (!takeNumbers(a, c, 1, 1) || c->numbers[0] < 0 || c->numbers[0] > 0xFFFF)
         return refuse(why, "command needs one id from 0 to 65535");
       c->id = c->numbers[0];
       return true;
     }},
    {"click", CommandKind::Click, parseClick},
    {"select", CommandKind::Select,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       if (!takeNumbers(a, c, 0, 100000)) return refuse(why, "select needs item indexes");
       for (int index : c->numbers)
         if (index < 0) return refuse(why, "select needs indexes from 0");
       return true;
     }},
    {"dblclick", CommandKind::DoubleClick,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       return (takeNumbers(a, c, 1, 1) && c->numbers[0] >= 0) || refuse(why, "dblclick needs one item index");
     }},
    {"resize", CommandKind::Resize,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       return (takeNumbers(a, c, 2, 2) && c->numbers[0] >= 0 && c->numbers[1] >= 0) ||
              refuse(why, "resize needs a width and a height");
     }},
    {"answer", CommandKind::Answer, parseAnswer},
    {"wait", CommandKind::Wait,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       return (takeNumbers(a, c, 1, 1) && c->numbers[0] >= 0) || refuse(why, "wait needs milliseconds");
     }},
    {"clipboard", CommandKind::Clipboard,
     [](const Arguments& a, ScriptCommand* c, std::string*) {
       // Unescaped while still UTF-8, where a backslash byte is always a real backslash and never
       // part of a longer character.
       c->text = utf8ToAnsi(unescape(a.exact));
       return true;
     }},
    {"dump", CommandKind::Dump, [](const Arguments&, ScriptCommand*, std::string*) { return true; }},
    {"screenshot", CommandKind::Screenshot,
     [](const Arguments& a, ScriptCommand* c, std::string* why) {
       if (a.trimmed.empty()) return refuse(why, "screenshot needs a file name");
       // Not converted, unlike the other texts: the file name keeps the script's own bytes.
       c->text = a.trimmed;
       return true;
     }},
};

}  // namespace

// A blank line or comment returns true with kind None. On false, kind may already name the
// command, so go by the return value. error may be null and is untouched on success.
bool parseScriptLine(const std::string& raw, ScriptCommand* command, std::string* error) {
  *command = ScriptCommand{};
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  // Only a # that begins the line makes a comment; in "type #" it is text.
  if (start == std::string::npos || line[start] == '#') return true;
  size_t end = line.find(' ', start);
  std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  Arguments arguments;
  if (end != std::string::npos) {
    // Exactly one space is dropped, so "type  a" with two spaces gives exact " a" and trimmed "a".
    arguments.exact = line.substr(end + 1);
    arguments.trimmed = rest(line, end);
  }
  while (!arguments.trimmed.empty() && (arguments.trimmed.back() == ' ' || arguments.trimmed.back() == '\t'))
    arguments.trimmed.pop_back();
  std::string why;
  for (const CommandRow& row : kCommands) {
    // Command words are matched with their case, unlike key and answer names.
    if (word != row.word) continue;
    command->kind = row.kind;
    if (row.parse(arguments, command, &why)) return true;
    if (error) *error = why;
    return false;
  }
  if (error) *error = "unknown command \"" + word + "\"";
  return false;
}

}  // namespace platform::script
