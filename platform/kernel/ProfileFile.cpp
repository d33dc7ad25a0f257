// The profile functions. Supported: reading strings and integers, listing a section's keys (null
// key) and the sections (null section), writing, deleting a key (null value) and a section
// (null key). Not done: quotes around a value are kept as part of it, and nothing is cached,
// so every call reads the file afresh and sees what other programs wrote.
#include "platform/kernel/ProfileFile.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/DosPath.h"
#include "windows.h"

namespace platform {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sectionOf(std::string_view line, std::string_view* name) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return false;
  line.remove_prefix(1);
  *name = trim(line.substr(0, line.find(']')));
  return true;
}

bool keyOf(std::string_view line, std::string_view* key, std::string_view* value) {
  std::string_view trimmed = trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return false;
  size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return false;
  *key = trim(trimmed.substr(0, equals));
  *value = trim(trimmed.substr(equals + 1));
  return true;
}

}  // namespace

bool ProfileFile::load(std::string_view dosName) {
  lines_.clear();
  FILE* file = DosOpen(std::string(dosName).c_str(), "rb");
  if (!file) return errno == ENOENT;
  std::string bytes;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  bool good = !ferror(file);
  fclose(file);
  if (good) parse(bytes);
  return good;
}

void ProfileFile::parse(std::string_view bytes) {
  lines_.clear();
  bool firstEnding = true;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    Line line;
    if (lf == std::string_view::npos) {
      line.text = bytes.substr(start);
      // A last line may end in a carriage return alone: that is its line ending, not its text.
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.ending = "\r";
      }
      start = bytes.size();
    } else {
      size_t end = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
      line.text = bytes.substr(start, end - start);
      line.ending = bytes.substr(end, lf + 1 - end);
      if (firstEnding) newline_ = line.ending;
      firstEnding = false;
      start = lf + 1;
    }
    lines_.push_back(std::move(line));
  }
}

// Names are looked up trimmed, as they are written: a value written under "Key " is read back
// under "Key " too.
int ProfileFile::findSection(std::string_view section, size_t* end) const {
  section = trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (!sectionOf(lines_[i].text, &name) || !sameTextIgnoringCase(name, section)) continue;
    size_t next = i + 1;
    std::string_view other;
    while (next < lines_.size() && !sectionOf(lines_[next].text, &other)) ++next;
    *end = next;
    return static_cast<int>(i);
  }
  return -1;
}

int ProfileFile::findKey(std::string_view section, std::string_view key) const {
  key = trim(key);
  size_t end;
  int header = findSection(section, &end);
  if (header < 0) return -1;
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
    std::string_view name, value;
    if (keyOf(lines_[i].text, &name, &value) && sameTextIgnoringCase(name, key)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
  int line = findKey(section, key);
  if (line < 0) return std::nullopt;
  std::string_view name, value;
  keyOf(lines_[static_cast<size_t>(line)].text, &name, &value);
  return std::string(value);
}

std::vector<std::string> ProfileFile::keys(std::string_view section) const {
  std::vector<std::string> found;
  size_t end;
  int header = findSection(section, &end);
  for (size_t i = static_cast<size_t>(header + 1); header >= 0 && i < end; ++i) {
    std::string_view name, value;
    if (keyOf(lines_[i].text, &name, &value)) found.emplace_back(name);
  }
  return found;
}

std::vector<std::string> ProfileFile::sections() const {
  std::vector<std::string> found;
  for (const Line& line : lines_) {
    std::string_view name;
    if (sectionOf(line.text, &name)) found.emplace_back(name);
  }
  return found;
}

void ProfileFile::endLine(Line& line) const {
  // No line follows one that is not ended with a line feed: its carriage return alone (or
  // nothing) becomes the file's own line ending. A text that itself ends in a carriage return
  // keeps it only before a CR LF, which reads back as the ending.
  if (line.ending.find('\n') != std::string::npos) return;
  line.ending = !line.text.empty() && line.text.back() == '\r' ? "\r\n" : newline_;
}

void ProfileFile::appendLine(std::string text) {
  if (!lines_.empty()) endLine(lines_.back());
  lines_.push_back({std::move(text), newline_});
}

bool ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  std::string text = std::string(key) + "=" + std::string(value);
  int existing = findKey(section, key);
  if (existing >= 0) {
    Line& line = lines_[static_cast<size_t>(existing)];
    std::string_view oldKey, oldValue;
    keyOf(line.text, &oldKey, &oldValue);
    if (oldValue == value) return false;
    line.text = std::string(oldKey) + "=" + std::string(value);
    return true;
  }
  size_t end;
  int header = findSection(section, &end);
  if (header < 0) {
    if (!lines_.empty() && !trim(lines_.back().text).empty()) appendLine("");
    appendLine("[" + std::string(section) + "]");
    appendLine(text);
    return true;
  }
  // After the section's last line that is not blank, so the blank line before the next section stays.
  size_t at = end;
  while (at > static_cast<size_t>(header) + 1 && trim(lines_[at - 1].text).empty()) --at;
  if (at == lines_.size()) {
    appendLine(text);
  } else {
    endLine(lines_[at - 1]);
    lines_.insert(lines_.begin() + static_cast<long>(at), Line{text, newline_});
  }
  return true;
}

bool ProfileFile::removeKey(std::string_view section, std::string_view key) {
  int line = findKey(section, key);
  if (line < 0) return false;
  lines_.erase(lines_.begin() + line);
  return true;
}

bool ProfileFile::removeSection(std::string_view section) {
  bool removed = false;
  size_t end;
  for (int header; (header = findSection(section, &end)) >= 0; removed = true)
    lines_.erase(lines_.begin() + header, lines_.begin() + static_cast<long>(end));
  return removed;
}

std::string ProfileFile::bytes() const {
  std::string out;
  for (const Line& line : lines_) out += line.text + line.ending;
  return out;
}

bool ProfileFile::save(std::string_view dosName) const {
  DosReplacement* replacement = DosBeginReplace(std::string(dosName).c_str());
  if (!replacement) return false;
  std::string content = bytes();
  FILE* stream = DosReplacementStream(replacement);
  if (fwrite(content.data(), 1, content.size(), stream) != content.size()) {
    DosAbandonReplace(replacement);
    return false;
  }
  return DosCommitReplace(replacement) != FALSE;
}

std::string profileFileName(std::string_view fileName) {
  if (fileName.find_first_of("\\/:") != std::string_view::npos) return std::string(fileName);
  return "C:\\WINDOWS\\" + std::string(fileName);
}

namespace {

// The locale's separators without touching the process's own locale: other threads and the
// number formatting of the programs keep the C locale.
void localeSeparators(std::string* decimal, std::string* thousands) {
  *decimal = ".";
  *thousands = ",";
  locale_t user = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (!user) return;
  locale_t previous = uselocale(user);
  const lconv* conventions = localeconv();
  std::string point = conventions->decimal_point ? conventions->decimal_point : "";
  std::string separator = conventions->thousands_sep ? conventions->thousands_sep : "";
  bool utf8 = strcasecmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  uselocale(previous);
  freelocale(user);
  if (utf8) {
    point = utf8ToAnsi(point);
    separator = utf8ToAnsi(separator);
  }
  if (!point.empty()) *decimal = point;
  if (!separator.empty()) *thousands = separator;
}

// Puts a complete file at path unless one is there: two programs starting at once never
// overwrite a win.ini that the first of them already wrote, or changed. The file appears whole
// or not at all; it is not flushed to the disk first (that cost a first start up to tens of
// milliseconds before its window): a crash that loses its content leaves it empty, and an empty
// win.ini is made again (ensureWinIni), which loses nothing, since it held only the defaults.
bool createOnce(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  std::string temporary = path + ".new-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fchmod(fd, 0644);
  bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  written = close(fd) == 0 && written;
  bool placed = written && (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
  unlink(temporary.c_str());
  return placed;
}

DefaultPrinterLookup& defaultPrinterLookup() {
  static DefaultPrinterLookup lookup = nullptr;
  return lookup;
}

std::string firstDeviceLine() {
  std::string line = defaultPrinterLookup() ? defaultPrinterLookup()() : std::string();
  return line.empty() ? "PDF,PDF,C:\\WINDOWS\\PRINT.PDF" : line;
}

}  // namespace

void setDefaultPrinterLookup(DefaultPrinterLookup lookup) {
  defaultPrinterLookup() = lookup;
}

bool ensureWinIni() {
  const char* winIni = "C:\\WINDOWS\\win.ini";
  const std::string path = dosToLinuxPath(winIni);
  struct stat info;
  const bool exists = DosExists(winIni);
  // Every write replaces the file whole, so only a crash before the first start's default
  // reached the disk leaves it empty.
  const bool lost = exists && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
  if (exists && !lost) return true;
  std::string decimal, thousands;
  localeSeparators(&decimal, &thousands);
  ProfileFile file;
  file.setValue("windows", "device", firstDeviceLine());
  file.setValue("Intl", "sDecimal", decimal);
  file.setValue("Intl", "sThousand", thousands);
  return lost ? replaceFileAtomically(path, file.bytes(), 0644) : createOnce(path, file.bytes());
}

}  // namespace platform

namespace {

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// What may be written without breaking the file's structure.
bool acceptableSection(std::string_view section) {
  section = platform::trim(section);
  return !section.empty() && !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool acceptableKey(std::string_view key) {
  key = platform::trim(key);
  return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
         key.front() != '[' && key.front() != ';';
}

bool loadProfile(LPCSTR fileName, platform::ProfileFile* file, std::string* dosName) {
  *dosName = platform::profileFileName(fileName ? fileName : "win.ini");
  if (platform::sameTextIgnoringCase(*dosName, "C:\\WINDOWS\\win.ini")) platform::ensureWinIni();
  return file->load(*dosName);
}

// Holds the folder of a profile file locked while one program reads, changes and replaces
// the file, so that the installer, its demonstration and the calculator never lose each
// other's writes. The lock is on the folder because the file itself is replaced.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dosName) {
    std::string path = platform::dosToLinuxPath(dosName);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

int copyOut(std::string_view text, LPSTR buffer, int size) {
  size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, text.data(), copied);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

// Names, each followed by a zero, and one more zero at the end; cut short as Windows does
// (returning size - 2) when the buffer cannot hold them all.
int copyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  size_t room = static_cast<size_t>(size) - 2;
  size_t at = 0;
  for (const std::string& name : names) {
    if (at + name.size() + 1 > room + 1) {
      size_t part = at > room ? 0 : room - at;
      memcpy(buffer + at, name.data(), part);
      buffer[room] = 0;
      buffer[room + 1] = 0;
      return size - 2;
    }
    memcpy(buffer + at, name.c_str(), name.size() + 1);
    at += name.size() + 1;
  }
  buffer[at] = 0;
  if (at == 0 && size > 1) buffer[1] = 0;
  return static_cast<int>(at);
}

int readString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR fileName) {
  if (!buffer || size <= 0) return 0;
  platform::ProfileFile file;
  std::string dosName;
  if (!loadProfile(fileName, &file, &dosName)) file = platform::ProfileFile();
  if (!section) return copyList(file.sections(), buffer, size);
  if (!key) return copyList(file.keys(section), buffer, size);
  std::optional<std::string> value = file.value(section, key);
  return copyOut(value ? *value : (defaultValue ? defaultValue : ""), buffer, size);
}

UINT readInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  platform::ProfileFile file;
  std::string dosName;
  if (!loadProfile(fileName, &file, &dosName)) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value = file.value(section, key);
  if (!value) return static_cast<UINT>(defaultValue);
  // Decimal digits after an optional sign; what follows them is ignored, and a value with no
  // digits at all reads as 0.
  const char* text = value->c_str();
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long number = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    number = std::min<long long>(number * 10 + (*text - '0'), static_cast<long long>(INT_MAX) + 1);
  if (negative) number = -number;
  return static_cast<UINT>(static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX)));
}

BOOL writeString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !acceptableSection(section)) return FALSE;
  if (key && !acceptableKey(key)) return FALSE;
  if (value && hasLineBreak(value)) return FALSE;
  std::string dosName = platform::profileFileName(fileName ? fileName : "win.ini");
  FolderLock locked(dosName);
  platform::ProfileFile file;
  if (!loadProfile(fileName, &file, &dosName)) return FALSE;  // never replace what could not be read
  std::string_view sectionName = platform::trim(section);
  bool changed;
  if (!key)
    changed = file.removeSection(sectionName);
  else if (!value)
    changed = file.removeKey(sectionName, platform::trim(key));
  else
    changed = file.setValue(sectionName, platform::trim(key), platform::trim(value));
  if (!changed && (!key || !value || DosExists(dosName.c_str()))) return TRUE;
  return file.save(dosName) ? TRUE : FALSE;
}

}  // namespace

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  return readString(section, key, defaultValue, buffer, size, nullptr);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return readInt(section, key, defaultValue, nullptr);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return writeString(section, key, value, nullptr);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName) {
  return readString(section, key, defaultValue, buffer, size, fileName);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  return readInt(section, key, defaultValue, fileName);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return writeString(section, key, value, fileName);
}
