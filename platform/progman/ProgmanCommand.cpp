/*
 * Reads a command string from left to right with a single Cursor that the parsing functions share
 * by reference. parseProgmanCommands loops over the bracketed commands, parseCommand looks the
 * verb up in a table that dictates the arguments to expect, and parseArgument reads and checks one
 * of them. A failure is passed straight up as nothing and the cursor is not rewound, so no caller
 * may try another reading after it.
 */
#include "platform/progman/ProgmanCommand.h"

#include "platform/kernel/CodePage.h"

namespace platform {
namespace {

enum class ArgumentKind { Name, Path };

// The order of the kinds is the order in the command text and also the index order in
// ProgmanCommand::arguments, which ProgramManager::execute reads by position: for AddItem 0 is the
// program and 1 the item name.
struct VerbRow {
  std::string_view name;
  ProgmanVerb verb;
  std::vector<ArgumentKind> arguments;
};

const std::vector<VerbRow>& verbTable() {
  static const std::vector<VerbRow> table{
      {"CreateGroup", ProgmanVerb::CreateGroup, {ArgumentKind::Name}},
      {"AddItem", ProgmanVerb::AddItem, {ArgumentKind::Path, ArgumentKind::Name}},
      {"DeleteGroup", ProgmanVerb::DeleteGroup, {ArgumentKind::Name}},
  };
  return table;
}

size_t longestOf(ArgumentKind kind) {
  return kind == ArgumentKind::Path ? kMaxProgmanPath : kMaxProgmanName;
}

// Control characters, and the bytes the code page leaves undefined (which stand for the C1
// controls), have no place in a name or a path.
bool isControl(unsigned char character) {
  return character < 0x20 || character == 0x7F || character == 0x81 || character == 0x8D ||
         character == 0x8F || character == 0x90 || character == 0x9D;
}

bool isBlank(char character) {
  return character == ' ' || character == '\t';
}

// Holds a view, not a copy, so the text must outlive the cursor and the views taken from it.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  // The zero returned at the end stands for "nothing left", so take must not be asked for '\0': it
  // would match there and push at_ past the end.
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  void skipBlanks() {
    while (!atEnd() && isBlank(text_[at_])) ++at_;
  }
  // Blanks before the expected character are consumed even when it does not match.
  bool take(char expected) {
    skipBlanks();
    if (peek() != expected) return false;
    ++at_;
    return true;
  }
  std::string_view takeWhile(bool (*accepts)(char)) {
    size_t start = at_;
    while (!atEnd() && accepts(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool isVerbLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// A quote in the middle, as in a"b, ends the bare argument; the comma or parenthesis required next
// is then not found and the command is refused.
bool isBareCharacter(char character) {
  return character != '"' && character != ',' && character != '(' && character != ')' && character != '[' &&
         character != ']';
}

bool isQuotedCharacter(char character) {
  return character != '"';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string> parseArgument(Cursor& cursor, ArgumentKind kind) {
  std::string_view value;
  if (cursor.take('"')) {
    value = cursor.takeWhile(isQuotedCharacter);
    // Fails when the text ended before a closing quote.
    if (!cursor.take('"')) return std::nullopt;
    cursor.skipBlanks();
  } else {
    value = trimmed(cursor.takeWhile(isBareCharacter));
  }
  // Quoted blanks are kept and count towards the limit, but a value of blanks alone is refused,
  // quoted or not.
  if (trimmed(value).empty() || value.size() > longestOf(kind)) return std::nullopt;
  for (char character : value)
    if (isControl(static_cast<unsigned char>(character))) return std::nullopt;
  return std::string(value);
}

const VerbRow* findVerb(std::string_view name) {
  for (const VerbRow& row : verbTable())
    if (sameTextIgnoringCase(row.name, name)) return &row;
  return nullptr;
}

// Example: [AddItem(C:\A.EXE, "A, B")] yields the arguments C:\A.EXE and A, B, the quoted comma
// not separating anything.
std::optional<ProgmanCommand> parseCommand(Cursor& cursor) {
  if (!cursor.take('[')) return std::nullopt;
  cursor.skipBlanks();
  const VerbRow* row = findVerb(cursor.takeWhile(isVerbLetter));
  if (!row || !cursor.take('(')) return std::nullopt;
  ProgmanCommand command{row->verb, {}};
  for (size_t i = 0; i < row->arguments.size(); ++i) {
    if (i > 0 && !cursor.take(',')) return std::nullopt;
    cursor.skipBlanks();
    std::optional<std::string> argument = parseArgument(cursor, row->arguments[i]);
    if (!argument) return std::nullopt;
    command.arguments.push_back(std::move(*argument));
  }
  // Also refuses surplus arguments: in [CreateGroup(A,B)] a comma stands where the parenthesis
  // must be.
  if (!cursor.take(')') || !cursor.take(']')) return std::nullopt;
  return command;
}

}  // namespace

std::optional<std::vector<ProgmanCommand>> parseProgmanCommands(std::string_view text) {
  if (text.size() > kMaxProgmanText) return std::nullopt;
  Cursor cursor(text);
  std::vector<ProgmanCommand> commands;
  // Each pass consumes at least a '[' or returns, so the loop ends.
  for (cursor.skipBlanks(); !cursor.atEnd(); cursor.skipBlanks()) {
    std::optional<ProgmanCommand> command = parseCommand(cursor);
    if (!command) return std::nullopt;
    commands.push_back(std::move(*command));
  }
  if (commands.empty()) return std::nullopt;
  return commands;
}

}  // namespace platform
