#include "platform/progman/DesktopEntry.h"

namespace platform {
namespace {

// The characters that desktop launchers reserve in an Exec argument: an argument holding one
// must be quoted.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Inside quotes, these keep a backslash before them.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// The length of the UTF-8 sequence that starts with this byte, 0 when it starts none.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
bool isWellFormedSequence(std::string_view sequence) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(sequence[i]); };
  for (size_t i = 1; i < sequence.size(); ++i)
    if (!isContinuation(byte(i))) return false;
  if (sequence.size() == 3 && byte(0) == 0xE0 && byte(1) < 0xA0) return false;
  if (sequence.size() == 3 && byte(0) == 0xED && byte(1) >= 0xA0) return false;
  if (sequence.size() == 4 && byte(0) == 0xF0 && byte(1) < 0x90) return false;
  if (sequence.size() == 4 && byte(0) == 0xF4 && byte(1) >= 0x90) return false;
  return true;
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, two bytes starting with 0xC2).
bool isControlAt(std::string_view value, size_t i) {
  const auto byte = static_cast<unsigned char>(value[i]);
  if (byte < 0x20 || byte == 0x7F) return true;
  return byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) < 0xA0;
}

}  // namespace

bool DesktopEntry::isSafeText(std::string_view value) {
  for (size_t i = 0; i < value.size();) {
    size_t length = sequenceLength(static_cast<unsigned char>(value[i]));
    if (length == 0 || i + length > value.size() || !isWellFormedSequence(value.substr(i, length)) ||
        isControlAt(value, i))
      return false;
    i += length;
  }
  return true;
}

std::string DesktopEntry::escapeString(std::string_view value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\')
      escaped += "\\\\";
    else if (value[i] == ' ' && i == 0)
      escaped += "\\s";  // a leading blank would otherwise be taken for the space after '='
    else
      escaped += value[i];
  }
  return escaped;
}

std::string DesktopEntry::quoteExecArgument(std::string_view argument) {
  const bool quote = argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
  std::string quoted = quote ? "\"" : "";
  for (char character : argument) {
    if (quote && kEscapedInQuotes.find(character) != std::string_view::npos) quoted += '\\';
    if (character == '%') quoted += '%';
    quoted += character;
  }
  if (quote) quoted += '"';
  return quoted;
}

bool DesktopEntry::setString(std::string_view key, std::string_view value) {
  if (!isSafeText(value)) return false;
  keys_.emplace_back(key, escapeString(value));
  return true;
}

bool DesktopEntry::setExec(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::string line;
  for (const std::string& argument : arguments) {
    if (!isSafeText(argument)) return false;
    if (!line.empty()) line += ' ';
    line += quoteExecArgument(argument);
  }
  keys_.emplace_back("Exec", escapeString(line));
  return true;
}

std::string DesktopEntry::text() const {
  std::string text = "[Desktop Entry]\n";
  for (const auto& [key, value] : keys_) text += key + "=" + value + "\n";
  return text;
}

}  // namespace platform
