#include "platform/gdi/FontConfigurationStamp.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace platform::gdi {
namespace {

// What fontconfig takes from the environment: its own settings, the base folders its
// configuration names (prefix "xdg", "~"), and the locale, whose languages weigh in a match.
const char* const kEnvironmentNames[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG",       "HOME", "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",   "XDG_CACHE_HOME",  "XDG_CONFIG_DIRS",    "XDG_DATA_DIRS", "LANG", "LANGUAGE",
    "LC_ALL",          "LC_CTYPE",        "LC_MESSAGES",
};

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string homeFolder() {
  return environmentValue("HOME");
}

std::string baseFolder(const char* variable, const char* underHome) {
  std::string value = environmentValue(variable);
  if (!value.empty() && value[0] == '/') return value;
  std::string home = homeFolder();
  return home.empty() ? std::string() : home + "/" + underHome;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The texts of the <include> and <dir> elements of a configuration file, also those inside
// comments (watching a path too many costs a stat; one too few would miss a change). False when
// an element's text is not plain (an entity, a nested element): its path cannot be known here.
bool namedPaths(const std::string& xml, std::vector<std::string>* paths) {
  for (const char* tag : {"<include", "<dir"}) {
    const size_t tagLength = std::strlen(tag);
    for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + tagLength)) {
      const char after = at + tagLength < xml.size() ? xml[at + tagLength] : '\0';
      if (after != '>' && after != ' ' && after != '\t' && after != '\n' && after != '\r' && after != '/')
        continue;  // another element whose name starts the same
      size_t open = xml.find('>', at);
      if (open == std::string::npos) return false;
      if (xml[open - 1] == '/') continue;  // an empty element names nothing
      // A path relative to the working folder would mean another file at the next start.
      const std::string attributes = xml.substr(at, open - at);
      if (attributes.find("cwd") != std::string::npos || attributes.find("default") != std::string::npos)
        return false;
      size_t close = xml.find('<', open + 1);
      if (close == std::string::npos) return false;
      std::string text = xml.substr(open + 1, close - open - 1);
      size_t first = text.find_first_not_of(" \t\r\n");
      size_t last = text.find_last_not_of(" \t\r\n");
      if (first == std::string::npos) continue;
      text = text.substr(first, last - first + 1);
      if (text.find('&') != std::string::npos || xml.compare(close, 2, "</") != 0) return false;
      paths->push_back(text);
    }
  }
  return true;
}

// Every place a configuration's path text may mean, whatever the element's prefix says.
std::vector<std::string> placesOf(const std::string& text, const std::string& namingFile,
                                  const std::string& mainFolder) {
  std::vector<std::string> places;
  const std::string sysroot = environmentValue("FONTCONFIG_SYSROOT");
  if (text[0] == '/') {
    places.push_back(text);
    if (!sysroot.empty()) places.push_back(sysroot + text);
    return places;
  }
  if (text[0] == '~') {
    if (!homeFolder().empty()) places.push_back(homeFolder() + text.substr(1));
    return places;
  }
  for (const std::string& base :
       {baseFolder("XDG_CONFIG_HOME", ".config"), baseFolder("XDG_DATA_HOME", ".local/share"),
        folderOf(namingFile), mainFolder})
    if (!base.empty()) places.push_back(base + "/" + text);
  std::stringstream searchPath(environmentValue("FONTCONFIG_PATH"));
  for (std::string folder; std::getline(searchPath, folder, ':');)
    if (!folder.empty()) places.push_back(folder + "/" + text);
  return places;
}

std::vector<std::string> listed(FcStrList* list) {
  std::vector<std::string> all;
  if (!list) return all;
  while (FcChar8* item = FcStrListNext(list)) all.emplace_back(reinterpret_cast<const char*>(item));
  FcStrListDone(list);
  return all;
}

// The files of the loaded libraries that decide a match and a glyph's measure.
std::vector<std::string> measuringLibraries() {
  std::vector<std::string> files;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "libcairo.so") || std::strstr(name, "libfontconfig.so") ||
                     std::strstr(name, "libfreetype.so")))
          static_cast<std::vector<std::string>*>(data)->emplace_back(name);
        return 0;
      },
      &files);
  return files;
}

}  // namespace

std::vector<std::string> FontConfigurationStamp::currentEnvironment() {
  std::vector<std::string> environment;
  for (const char* name : kEnvironmentNames) {
    const char* value = std::getenv(name);
    std::string entry = name;
    entry += value ? "=" : " unset";
    if (value) entry += value;
    environment.push_back(entry);
  }
  environment.push_back("version fontconfig " + std::to_string(FcGetVersion()) + " cairo " +
                        std::to_string(cairo_version()));
  return environment;
}

std::string FontConfigurationStamp::pathState(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? "missing" : "unreadable";
  std::ostringstream state;
  state << info.st_dev << ':' << info.st_ino << ':' << std::oct << info.st_mode << std::dec << ':'
        << info.st_size << ':' << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec << ':'
        << info.st_ctim.tv_sec << '.' << info.st_ctim.tv_nsec;
  return state.str();
}

void FontConfigurationStamp::watch(const std::string& path) {
  for (const Watched& known : watched_)
    if (known.path == path) return;
  watched_.push_back({path, pathState(path)});
}

bool FontConfigurationStamp::ofLoadedConfiguration(const std::vector<std::string>& fontFiles,
                                                   FontConfigurationStamp* stamp) {
  *stamp = FontConfigurationStamp();
  stamp->environment_ = currentEnvironment();
  FcConfig* config = FcConfigGetCurrent();
  if (!config) return false;
  // The files and folders it read (a folder's time changes when a file comes or goes in it).
  const std::vector<std::string> configurationFiles = listed(FcConfigGetConfigFiles(config));
  if (configurationFiles.empty()) return false;
  const std::string mainFolder = folderOf(configurationFiles.front());
  for (const std::string& file : configurationFiles) {
    stamp->watch(file);
    if (!isRegularFile(file)) continue;
    std::vector<std::string> named;
    if (!namedPaths(readWhole(file), &named)) return false;
    // Also those it did not find: a configuration created there later must be noticed.
    for (const std::string& text : named)
      for (const std::string& place : placesOf(text, file, mainFolder)) stamp->watch(place);
  }
  for (const std::string& folder : listed(FcConfigGetFontDirs(config))) stamp->watch(folder);
  for (const std::string& file : fontFiles) stamp->watch(file);
  for (const std::string& library : measuringLibraries()) stamp->watch(library);
  // Every entry is one line of the memory's file.
  for (const std::string& entry : stamp->environment_)
    if (entry.find('\n') != std::string::npos) return false;
  for (const Watched& known : stamp->watched_)
    if (known.path.find('\n') != std::string::npos) return false;
  return true;
}

std::vector<std::string> FontConfigurationStamp::lines() const {
  std::vector<std::string> all;
  for (const std::string& entry : environment_) all.push_back("env " + entry);
  for (const Watched& known : watched_) all.push_back("watch " + known.state + " " + known.path);
  return all;
}

bool FontConfigurationStamp::takeLine(const std::string& line) {
  if (line.rfind("env ", 0) == 0) {
    environment_.push_back(line.substr(4));
    return true;
  }
  if (line.rfind("watch ", 0) == 0) {
    size_t space = line.find(' ', 6);
    if (space == std::string::npos || space + 1 >= line.size()) return false;
    watched_.push_back({line.substr(space + 1), line.substr(6, space - 6)});
    return true;
  }
  return false;
}

bool FontConfigurationStamp::holdsNow() const {
  if (environment_ != currentEnvironment() || watched_.empty()) return false;
  return std::all_of(watched_.begin(), watched_.end(),
                     [](const Watched& known) { return pathState(known.path) == known.state; });
}

}  // namespace platform::gdi
