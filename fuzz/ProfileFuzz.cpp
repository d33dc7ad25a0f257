// The profile functions on any file and any names: the input is the file's bytes, then the
// section, the key and the value, separated by zero bytes. A write that is taken reads back as
// the value (trimmed, as written), and every other line of the file stays as it was; a write that
// is refused leaves the file's bytes alone; a deleted key takes its one line with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/kernel/CodePage.h"
#include "windows.h"

namespace {

constexpr const char* kFile = "fuzz.ini";
constexpr const char* kPath = "drive_c/WINDOWS/fuzz.ini";
constexpr const char* kMissing = "\x01missing";

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The file's lines without their line endings (a carriage return before a line feed, or alone at
// the very end, belongs to the ending).
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = last ? bytes.size() : end + 1;
  }
  return lines;
}

bool isKeyLineOf(const std::string& line, std::string_view key) {
  const std::string_view text = trimmed(line);
  const size_t equals = text.find('=');
  if (equals == std::string::npos || text.front() == ';' || text.front() == '[') return false;
  return platform::sameTextIgnoringCase(trimmed(text.substr(0, equals)), key);
}

// The old lines are the new ones with, at most, one line of the key changed or taken out, and
// lines added that a new key or section needs (a blank line, the section's header, the key's line).
void checkOtherLinesKept(const std::vector<std::string>& before, const std::vector<std::string>& after,
                         std::string_view section, std::string_view key, bool removed) {
  size_t i = 0, j = 0;
  bool keyLineChanged = false;
  const std::string header = "[" + std::string(section) + "]";
  while (i < before.size() || j < after.size()) {
    if (i < before.size() && j < after.size() && before[i] == after[j]) {
      ++i, ++j;
    } else if (!keyLineChanged && i < before.size() && isKeyLineOf(before[i], key) &&
               (removed || (j < after.size() && isKeyLineOf(after[j], key)))) {
      keyLineChanged = true;
      ++i;
      if (!removed) ++j;
    } else if (!removed && j < after.size() &&
               (after[j].empty() || after[j] == header || isKeyLineOf(after[j], key))) {
      ++j;
    } else {
      fuzz::fail("a line other than the key's changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t zero = input.find('\0', start);
    parts.push_back(input.substr(start, zero == std::string::npos ? std::string::npos : zero - start));
    if (zero == std::string::npos || parts.size() == 4) break;
    start = zero + 1;
  }
  parts.resize(4);
  const std::string& file = parts[0];
  const std::string& section = parts[1];
  const std::string& key = parts[2];
  // A value that is one byte 0x7F stands for a null value: the key is deleted.
  const bool remove = parts[3] == "\x7F";
  const char* value = remove ? nullptr : parts[3].c_str();

  fuzz::writeFile(kPath, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  const BOOL taken = WritePrivateProfileString(section.c_str(), key.c_str(), value, kFile);
  const std::string written = fuzz::readFile(kPath);
  if (!taken) {
    if (written != file) fuzz::fail("a refused write changed the file");
    return 0;
  }
  // A deleted key may still be there once more further on; a written one is found first.
  if (!remove) {
    char readBack[256] = "";
    GetPrivateProfileString(section.c_str(), key.c_str(), kMissing, readBack, sizeof readBack, kFile);
    if (std::string(readBack) != std::string(trimmed(parts[3]).substr(0, sizeof readBack - 1)))
      fuzz::fail("a written value does not read back");
  }
  checkOtherLinesKept(linesOf(file), linesOf(written), trimmed(section), trimmed(key), remove);
  return 0;
}
