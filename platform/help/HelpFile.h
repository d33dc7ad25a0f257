// A help file of this platform's own text format, parsed into topics with context numbers. Only
// reads and checks the text; the viewer window (HelpViewer) shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::help {

struct Paragraph {
  std::string text;  // code page; a flowing paragraph, or one line kept as written
  bool preformatted = false;
};

struct Topic {
  uint32_t context = 0;
  std::string title;  // code page
  std::vector<Paragraph> paragraphs;
};

struct HelpFile {
  std::string title;  // "#title" line, or empty
  std::vector<Topic> topics;

  // Null when no topic has that context number.
  const Topic* find(uint32_t context) const;
};

// Files larger than this are refused unread: a help file is a few pages of text.
constexpr size_t MAX_HELP_FILE_SIZE = 1 << 20;

// Parses UTF-8 text. False (with the 1-based line and what is wrong in error) for a file that
// breaks the format; a file with no topic is an error too.
bool parseHelpText(std::string_view text, HelpFile* out, std::string* error);
// Reads and parses the file at a Linux path; false when it cannot be read or is malformed.
bool loadHelpFile(const std::string& linuxPath, HelpFile* out, std::string* error);

}  // namespace platform::help
