// The help text format, one line at a time (UTF-8; shown in the code page):
//
//   #title TEXT           the file's title, shown in the viewer's caption (optional, once)
//   #topic NUMBER TITLE   starts a topic: its context number (decimal, 0 to 4294967295) and title
//   ## anything           a comment, skipped
//   a line of words       joins the lines around it into one paragraph, wrapped to the window
//   (an empty line)       ends a paragraph
//     two blanks first    a line kept as it stands (key tables, examples): within it, two or
//                         more blanks or a tab separate columns, which line up across the kept
//                         lines that follow one another
//
// Text before the first "#topic" other than comments and blank lines is an error, as are an
// unknown '#' directive, a context number that is missing or out of range, and a context number
// that two topics share. Control characters other than tabs are dropped.
#include "platform/help/HelpFile.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/kernel/CodePage.h"

namespace platform::help {
namespace {

std::string trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return std::string(text.substr(begin, end - begin));
}

// The line in the code page, without control characters other than tabs.
std::string shownText(std::string_view utf8) {
  std::string ansi = utf8ToAnsi(utf8);
  std::string kept;
  kept.reserve(ansi.size());
  for (char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 || c == '\t') kept += c;
  }
  return kept;
}

bool fail(std::string* error, size_t line, const std::string& what) {
  if (error) *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

const Topic* HelpFile::find(uint32_t context) const {
  for (const Topic& topic : topics) {
    if (topic.context == context) return &topic;
  }
  return nullptr;
}

bool parseHelpText(std::string_view text, HelpFile* out, std::string* error) {
  HelpFile file;
  bool paragraphOpen = false;
  size_t lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    start = end + 1;

    if (line.starts_with("##")) continue;
    if (line.starts_with("#")) {
      paragraphOpen = false;
      if (line.starts_with("#title ")) {
        file.title = shownText(trim(line.substr(7)));
      } else if (line.starts_with("#topic ")) {
        const std::string rest = trim(line.substr(7));
        uint32_t context = 0;
        const auto [next, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), context);
        if (problem != std::errc() || next == rest.data())
          return fail(error, lineNumber, "a topic needs a context number");
        if (next != rest.data() + rest.size() && *next != ' ' && *next != '\t') {
          return fail(error, lineNumber, "a topic needs a context number");
        }
        if (file.find(context))
          return fail(error, lineNumber, "context " + std::to_string(context) + " has a topic already");
        Topic topic;
        topic.context = context;
        topic.title =
            shownText(trim(std::string_view(next, static_cast<size_t>(rest.data() + rest.size() - next))));
        file.topics.push_back(std::move(topic));
      } else {
        return fail(error, lineNumber, "unknown directive " + std::string(line.substr(0, line.find(' '))));
      }
      continue;
    }
    if (trim(line).empty()) {
      paragraphOpen = false;
      continue;
    }
    if (file.topics.empty()) return fail(error, lineNumber, "text before the first topic");
    Topic& topic = file.topics.back();
    if (line.starts_with("  ")) {
      topic.paragraphs.push_back({shownText(line.substr(2)), true});
      paragraphOpen = false;
    } else if (paragraphOpen) {
      topic.paragraphs.back().text += ' ' + shownText(trim(line));
    } else {
      topic.paragraphs.push_back({shownText(trim(line)), false});
      paragraphOpen = true;
    }
  }
  if (file.topics.empty()) return fail(error, lineNumber, "the file has no topic");
  *out = std::move(file);
  return true;
}

bool loadHelpFile(const std::string& linuxPath, HelpFile* out, std::string* error) {
  std::ifstream in(linuxPath, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot be opened";
    return false;
  }
  std::string text;
  char buffer[8192];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > MAX_HELP_FILE_SIZE) {
      if (error) *error = "is too large for a help file";
      return false;
    }
  }
  return parseHelpText(text, out, error);
}

}  // namespace platform::help
