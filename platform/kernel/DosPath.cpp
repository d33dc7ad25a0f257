#include "platform/kernel/DosPath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/kernel/CodePage.h"
#include "platform/kernel/Folders.h"

namespace platform {
namespace {

struct Drive {
  char letter;  // upper case
  std::string top;
};

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool pathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<Drive> mappedDrives() {
  std::string root = sumoraRoot();
  std::vector<Drive> drives{{'C', joinPath(root, "drive_c")}};
  std::ifstream list(joinPath(root, "drives"));
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 3 || line[1] != '=' || line[2] != '/') continue;
    char letter = static_cast<char>(foldCase(static_cast<unsigned char>(line[0])));
    if (letter < 'A' || letter > 'Z' || letter == 'C' || letter == 'Z') continue;
    std::string top = line.substr(2);
    while (top.size() > 1 && top.back() == '/') top.pop_back();
    bool known = false;
    for (const Drive& d : drives) known = known || d.letter == letter;
    if (!known) drives.push_back({letter, top});
  }
  drives.push_back({'Z', "/"});
  return drives;
}

const Drive* findDrive(const std::vector<Drive>& drives, char letter) {
  letter = static_cast<char>(foldCase(static_cast<unsigned char>(letter)));
  for (const Drive& d : drives)
    if (d.letter == letter) return &d;
  return nullptr;
}

// The entry of dir named like component (code page), preferring an exact match; the first in
// name order of those equal without regard to case otherwise. Empty when there is none.
std::string findEntry(const std::string& dir, std::string_view component) {
  std::string exact = ansiToUtf8(component);
  if (pathExists(joinPath(dir, exact))) return exact;
  std::string found;
  if (DIR* stream = opendir(dir.empty() ? "/" : dir.c_str())) {
    while (dirent* entry = readdir(stream)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // A name the code page cannot spell (bytes that are no UTF-8, characters it lacks) would
      // come back with '?' in their place and so match names it is not: only its Linux path
      // reaches it.
      std::string spelled = utf8ToAnsi(name);
      if (ansiToUtf8(spelled) != name) continue;
      if (sameTextIgnoringCase(spelled, component) && (found.empty() || name < found)) found = name;
    }
    closedir(stream);
  }
  return found;
}

// DOS refuses to create a name with wildcards or trailing blanks; here they would make files that
// no DOS name can reach again.
bool creatable(std::string_view name) {
  return name.find_first_of("*?") == std::string_view::npos && name.back() != ' ';
}

bool endsWithExe(std::string_view name) {
  return name.size() > 4 && sameTextIgnoringCase(name.substr(name.size() - 4), ".exe");
}

// Lexically removes "." and ".." (never above "/") and doubled slashes of an absolute path.
std::string normalizeLinuxPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(i, end - i));
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return "/";
  return buffer;
}

// Empty until a program sets it; then a full DOS name as found on disk.
std::string& dosCurrentDirectory() {
  static std::string directory;
  return directory;
}

// The path with symbolic links of its existing part resolved, so that a drive's folder and a
// path inside it compare equal however either was reached.
std::string canonicalPath(const std::string& absolute) {
  std::string head = normalizeLinuxPath(absolute);
  std::string tail;
  while (true) {
    char resolved[PATH_MAX];
    if (realpath(head.c_str(), resolved)) {
      std::string out = resolved;
      return tail.empty() ? out : joinPath(out, tail);
    }
    size_t slash = head.rfind('/');
    if (slash == std::string::npos || head == "/") return normalizeLinuxPath(absolute);
    std::string leaf = head.substr(slash + 1);
    tail = tail.empty() ? leaf : leaf + "/" + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

// The text of path below top ("" for top itself), or false when path lies outside top.
bool below(const std::string& path, const std::string& top, std::string* rest) {
  if (top == "/") {
    *rest = path.substr(1);
    return true;
  }
  if (path == top) {
    rest->clear();
    return true;
  }
  if (path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/') {
    *rest = path.substr(top.size() + 1);
    return true;
  }
  return false;
}

bool resolveLinuxPath(std::string_view name, ResolvedName* out) {
  std::string path = ansiToUtf8(name);
  if (!pathExists(path)) {
    size_t slash = path.rfind('/');
    std::string leaf = path.substr(slash + 1);
    if (endsWithExe(leaf)) {
      std::string bare = path.substr(0, path.size() - 4);
      if (isRegularFile(bare)) path = bare;
    }
  }
  out->linuxPath = path;
  out->exists = pathExists(path);
  out->dosName = linuxToDosName(path);
  return true;
}

}  // namespace

std::string sumoraRoot() {
  if (const char* root = getenv("SUMORA_ROOT"); root && *root) return root;
  std::string data;
  if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    data = xdg;
  } else {
    const char* home = getenv("HOME");
    data = joinPath(home && *home ? home : "/tmp", ".local/share");
  }
  return joinPath(data, "sumora");
}

std::string windowsDirectoryPath() {
  // Every DOS name on C: asks for this folder. Once made for a root it is only checked to be
  // there still: making the whole chain again and searching drive_c for every path was the
  // most of a start's system calls.
  static std::string madeForRoot;
  static std::string made;
  const std::string root = sumoraRoot();
  struct stat info;
  if (!made.empty() && root == madeForRoot && stat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return made;
  }
  std::string driveC = joinPath(root, "drive_c");
  if (!makeFolders(driveC, 0777)) return "";
  std::string existing = findEntry(driveC, "WINDOWS");
  std::string path = joinPath(driveC, existing.empty() ? "WINDOWS" : existing);
  if (!makeFolders(path, 0777)) return "";
  madeForRoot = root;
  made = path;
  return path;
}

bool setCurrentDosDirectory(std::string_view dosName) {
  if (dosName.empty()) {
    dosCurrentDirectory().clear();
    return true;
  }
  ResolvedName resolved;
  struct stat info;
  if (!resolveDosName(dosName, &resolved) || stat(resolved.linuxPath.c_str(), &info) != 0 ||
      !S_ISDIR(info.st_mode))
    return false;
  // A Linux path comes back as its DOS name, so the directory is always one of the drives'.
  std::string directory = resolved.dosName;
  while (directory.size() > 3 && isSeparator(directory.back())) directory.pop_back();
  dosCurrentDirectory() = directory;
  return true;
}

std::string currentDosDirectory() {
  const std::string& directory = dosCurrentDirectory();
  return directory.empty() ? linuxToDosName(currentDirectory()) : directory;
}

namespace {

// The name with its drive and a rooted rest ("C:\SUMORA\TAPE.SR"), in the code page: a name
// without a drive or without a leading separator is taken relative to the current directory.
std::string qualifiedName(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') {
    if (name.size() > 2 && isSeparator(name[2])) return std::string(name);
    // "D:name" is relative to the current directory when that is on D:, else to D:'s top.
    std::string current = currentDosDirectory();
    if (foldCase(static_cast<unsigned char>(current[0])) == foldCase(static_cast<unsigned char>(name[0])))
      return current + "\\" + std::string(name.substr(2));
    return std::string(name.substr(0, 2)) + "\\" + std::string(name.substr(2));
  }
  std::string current = currentDosDirectory();
  return isSeparator(name[0]) ? current.substr(0, 2) + std::string(name) : current + "\\" + std::string(name);
}

// The names after the drive of a qualified name, with "." dropped and ".." taking the one before
// it away (never more than there is).
std::vector<std::string> componentsOf(const std::string& qualified) {
  std::vector<std::string> components;
  for (size_t i = 2; i < qualified.size();) {
    size_t end = i;
    while (end < qualified.size() && !isSeparator(qualified[end])) ++end;
    std::string part = qualified.substr(i, end - i);
    if (part == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.push_back(part);
    }
    i = end + 1;
  }
  return components;
}

// Walks the components down from the drive's folder, finding each existing one without regard to
// case; from the first missing one on, the names are taken as given. False (EINVAL) for a missing
// name DOS could not create.
bool walkDown(const Drive& drive, const std::vector<std::string>& components, ResolvedName* out) {
  std::string path = drive.top;
  std::string dos = std::string(1, drive.letter) + ":";
  bool present = pathExists(path);
  for (size_t k = 0; k < components.size(); ++k) {
    const std::string& part = components[k];
    std::string entry = present ? findEntry(path, part) : "";
    bool last = k + 1 == components.size();
    if (entry.empty() && present && last && endsWithExe(part)) {
      std::string bare = findEntry(path, std::string_view(part).substr(0, part.size() - 4));
      if (!bare.empty() && isRegularFile(joinPath(path, bare))) entry = bare;
    }
    if (entry.empty()) {
      if (!creatable(part)) {
        errno = EINVAL;
        return false;
      }
      present = false;
      entry = ansiToUtf8(part);
    }
    path = joinPath(path, entry);
    dos += "\\" + utf8ToAnsi(entry);
  }
  if (components.empty()) dos += "\\";
  out->linuxPath = path;
  out->dosName = dos;
  out->exists = present && pathExists(path);
  return true;
}

}  // namespace

bool resolveDosName(std::string_view name, ResolvedName* out) {
  *out = ResolvedName{};
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  if (name[0] == '/') {
    if (resolveLinuxPath(name, out) && out->exists) return true;
    // A Linux path typed into an edit that gives capitals back (the file-name dialog's) must
    // still find its folders: a missing one is looked for on Z: as DOS names are, without
    // regard to case, and keeps its DOS name from the drive that holds it.
    ResolvedName onZ;
    if (!resolveDosName("Z:" + std::string(name), &onZ)) return true;
    onZ.dosName = linuxToDosName(onZ.linuxPath);
    *out = onZ;
    return true;
  }
  const std::string full = qualifiedName(name);
  std::vector<Drive> drives = mappedDrives();
  const Drive* drive = findDrive(drives, full[0]);
  if (!drive) {
    errno = ENOENT;
    return false;
  }
  if (drive->letter == 'C') windowsDirectoryPath();
  return walkDown(*drive, componentsOf(full), out);
}

std::string dosToLinuxPath(std::string_view dosName) {
  ResolvedName resolved;
  return resolveDosName(dosName, &resolved) ? resolved.linuxPath : "";
}

std::string linuxToDosName(std::string_view linuxPath) {
  std::string absolute(linuxPath);
  if (absolute.empty() || absolute[0] != '/') absolute = joinPath(currentDirectory(), absolute);
  std::string path = canonicalPath(absolute);
  const Drive* best = nullptr;
  std::string bestRest;
  std::vector<Drive> drives = mappedDrives();
  for (const Drive& drive : drives) {
    std::string rest;
    if (drive.letter == 'Z') continue;
    std::string top = canonicalPath(drive.top);
    if (below(path, top, &rest) && (!best || rest.size() < bestRest.size())) {
      best = &drive;
      bestRest = rest;
    }
  }
  if (!best) {
    best = findDrive(drives, 'Z');
    below(path, "/", &bestRest);
  }
  std::string dos = std::string(1, best->letter) + ":\\" + utf8ToAnsi(bestRest);
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

}  // namespace platform
