// One initialisation file (win.ini, sumora.ini) held as its lines and edited with the
// semantics of the Windows profile functions: sections and keys without regard to case, every
// other line kept byte for byte. It does no checking of what callers write (the profile
// functions refuse what would break the file) and knows nothing of particular keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
 public:
  // Reads the file at a DOS name as bytes in the code page. A missing file is an empty one;
  // false when it exists but cannot be read.
  bool load(std::string_view dosName);
  void parse(std::string_view bytes);

  // The trimmed value of the first such key in the first such section.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::vector<std::string> keys(std::string_view section) const;
  std::vector<std::string> sections() const;

  // Each returns whether the file's text changed.
  bool setValue(std::string_view section, std::string_view key, std::string_view value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

  std::string bytes() const;
  // Replaces the file at a DOS name with bytes() atomically; false leaves the old file whole.
  bool save(std::string_view dosName) const;

 private:
  struct Line {
    std::string text;    // without its line ending
    std::string ending;  // "\r\n", "\n"; a last line may have "\r" or none
  };
  // Index of the header of the first section so named, or -1; end is one past its last line.
  int findSection(std::string_view section, size_t* end) const;
  int findKey(std::string_view section, std::string_view key) const;
  void endLine(Line& line) const;
  void appendLine(std::string text);

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";  // follows the file's own first line ending
};

// The DOS name of a profile file: a name without a path lies in the Windows directory.
std::string profileFileName(std::string_view fileName);
// Writes the first win.ini of a new root when there is none: [windows] device= naming the
// desktop's default printer, or the PDF printer when there is none, and [Intl] separators from
// the user's locale. False when it cannot be written.
bool ensureWinIni();

// Where ensureWinIni learns the desktop's default printer: a device line ("Office,CUPS,Office"),
// or empty for none. Without a lookup (tests of single modules) the PDF printer is the default.
using DefaultPrinterLookup = std::string (*)();
void setDefaultPrinterLookup(DefaultPrinterLookup lookup);

}  // namespace platform
