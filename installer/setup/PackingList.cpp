/*
 * Turns the lines of PACKING.LST into entries, one for each call of next. Opening resets the count
 * of skipped lines, next reads on until a line parses, and close reports the count. A malformed
 * line is only counted, but a name that leaves the folder is returned with refused set, so callers
 * must test that flag before they touch a file.
 */
#include "installer/setup/PackingList.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "installer/setup/WorkBuffer.h"

namespace {

// Longer lines than this are no entry of the list; what follows of them is skipped too.
constexpr int lineSize = 300;

bool isBlank(char c) {
  // A list written on DOS ends its lines in a carriage return.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

BOOL PackingList::open(LPCSTR directory, HWND owner) {
  owner_ = owner;
  skippedLines_ = 0;
  file_.setPath(directory, "PACKING.LST");
  return file_.open("r", nullptr, owner, 0) ? TRUE : FALSE;
}

BOOL PackingList::next(Entry* entry) {
  FILE* stream = file_.stream();
  if (!stream) return FALSE;
  char line[lineSize];
  while (std::fgets(line, sizeof line, stream)) {
    size_t length = std::strlen(line);
    // fgets stops after 299 characters. The rest of a longer line is read away here, or it would
    // come back as a line of its own and might pass for an entry.
    if (length == sizeof line - 1 && line[length - 1] != '\n' && !std::feof(stream)) {
      for (int c = std::fgetc(stream); c != EOF && c != '\n'; c = std::fgetc(stream)) {
      }
      ++skippedLines_;
      continue;
    }
    *entry = Entry{};
    if (!parse(line, entry)) {
      ++skippedLines_;
      continue;
    }
    entry->refused = leavesFolder(entry->name);
    if (entry->refused) {
      std::snprintf(workBuffer, workBufferSize,
                    "The list names a file outside its folder: '%s'.  It is skipped.", entry->name);
      MessageBox(owner_, workBuffer, path(), MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
  }
  return FALSE;
}

void PackingList::close() {
  if (!file_.stream()) return;
  if (skippedLines_ > 0) {
    std::snprintf(workBuffer, workBufferSize,
                  skippedLines_ == 1
                      ? "%d line of the list is not a number and a file name.  It is skipped."
                      : "%d lines of the list are not a number and a file name.  They are skipped.",
                  skippedLines_);
    MessageBox(owner_, workBuffer, path(), MB_OK | MB_ICONEXCLAMATION);
  }
  file_.close();
}

// "1 sumora._xe" gives required 1 and the name "sumora._xe"; a carriage return behind it counts as
// blank. "1 my file.txt" fails, because the name ends at "my" and "file.txt" is left over.
bool PackingList::parse(const char* line, Entry* entry) {
  const char* at = line;
  while (isBlank(*at) && *at != '\n') ++at;
  char* numberEnd = nullptr;
  long flag = std::strtol(at, &numberEnd, 10);
  if (numberEnd == at || !std::isdigit(static_cast<unsigned char>(numberEnd[-1]))) return false;
  at = numberEnd;
  if (!isBlank(*at) || *at == '\n') return false;
  while (isBlank(*at) && *at != '\n') ++at;
  const char* nameStart = at;
  while (*at && !isBlank(*at)) ++at;
  size_t nameLength = static_cast<size_t>(at - nameStart);
  if (nameLength == 0 || nameLength >= sizeof entry->name) return false;
  while (*at && isBlank(*at)) ++at;
  if (*at) return false;
  entry->required = flag != 0 ? 1 : 0;
  std::memcpy(entry->name, nameStart, nameLength);
  entry->name[nameLength] = '\0';
  return true;
}

// Compares whole components: "a\..\b" is refused at its second part, while "a..b" is one part of
// four characters and passes.
bool PackingList::leavesFolder(const char* name) {
  if (std::strchr(name, ':') || isSeparator(name[0])) return true;
  for (const char* part = name; *part;) {
    const char* end = part;
    while (*end && !isSeparator(*end)) ++end;
    if (end - part == 2 && part[0] == '.' && part[1] == '.') return true;
    part = *end ? end + 1 : end;
  }
  return false;
}
