/*
 * Turns group and item names into files under the two menu locations and keeps the menu file in
 * step with them. The path helpers build on idOf, so a name leads to the same files on each call
 * and no list of groups is held in memory: the state is what lies on disk. createGroup makes the
 * item folder that addItem insists on, so it has to come first. Both end in writeMenu, which lists
 * the item folder afresh and replaces the whole menu file, while deleteGroup takes the files away,
 * starting with the menu.
 */
#include "platform/progman/MenuFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/DosPath.h"
#include "platform/kernel/Folders.h"
#include "platform/progman/DesktopEntry.h"
#include "platform/progman/LaunchCommand.h"

namespace platform {
namespace {

// Every file of ours starts with this, so that the desktop-file ids of our items cannot meet
// another program's and the menu shows whose they are.
constexpr std::string_view kVendor = "sumora-progman";
constexpr std::string_view kDesktopSuffix = ".desktop";

// A relative value counts as unset, as the base directory rules demand, and HOME is tried next:
// with XDG_DATA_HOME=data and HOME=/home/u the data folder becomes /home/u/.local/share. The
// variable's own value is used as it is, without the fallback's tail.
std::optional<std::string> baseDirectory(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/" + fallbackUnderHome;
  return std::nullopt;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as present and
// keeps its group known.
bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A file that is already gone counts as removed, so a deletion that stopped half-way can be run
// again. errno is read only after unlink has failed.
bool removeIfPresent(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// "C:show.exe" and "show.exe" are refused because their meaning would hang on a current drive or
// directory. The length test comes first so that the three indexed characters exist, and the cast
// keeps bytes above 0x7F from reaching isalpha as negative numbers.
bool isFullyQualifiedDosName(std::string_view name) {
  return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
         (name[2] == '\\' || name[2] == '/');
}

// Must accept exactly the characters idOf can produce. If idOf gains another one, itemIdsOf would
// silently drop such items from the menu.
bool isIdCharacter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') || character == '_';
}

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::optional<MenuLocations> MenuLocations::fromEnvironment() {
  std::optional<std::string> data = baseDirectory("XDG_DATA_HOME", ".local/share");
  std::optional<std::string> config = baseDirectory("XDG_CONFIG_HOME", ".config");
  if (!data || !config) return std::nullopt;
  return MenuLocations{*data, *config};
}

// Example: "My App" becomes "my_20app", the blank being 0x20. An underscore is itself written as
// "_5f", so a name holding the text "_20" cannot collide with one holding a blank. Changing this
// mapping orphans the files already written, since they are found again only by their id.
std::string MenuFolder::idOf(std::string_view name) {
  std::string id;
  for (char character : name) {
    const unsigned char folded = foldCase(static_cast<unsigned char>(character));
    if (folded >= 'A' && folded <= 'Z')
      id += static_cast<char>(folded - 'A' + 'a');
    else if (folded >= '0' && folded <= '9')
      id += static_cast<char>(folded);
    else
      id += {'_', kHexDigits[folded >> 4], kHexDigits[folded & 0xF]};
  }
  return id;
}

std::string MenuFolder::directoryFileOf(std::string_view groupName) const {
  return locations_.dataHome + "/desktop-directories/" + std::string(kVendor) + "-" + idOf(groupName) +
         ".directory";
}

std::string MenuFolder::menuFileOf(std::string_view groupName) const {
  return locations_.configHome + "/menus/applications-merged/" + std::string(kVendor) + "-" +
         idOf(groupName) + ".menu";
}

std::string MenuFolder::itemFolderOf(std::string_view groupName) const {
  return locations_.dataHome + "/applications/" + std::string(kVendor) + "/" + idOf(groupName);
}

std::string MenuFolder::itemFileOf(std::string_view groupName, std::string_view itemName) const {
  return itemFolderOf(groupName) + "/" + idOf(itemName) + std::string(kDesktopSuffix);
}

// One of the three is enough, so a group that was only partly created or partly removed can still
// be deleted.
bool MenuFolder::hasGroup(std::string_view groupName) const {
  return exists(menuFileOf(groupName)) || exists(itemFolderOf(groupName)) ||
         exists(directoryFileOf(groupName));
}

// A folder that cannot be opened gives an empty list, not an error, because the iterator is
// constructed with an error code.
std::vector<std::string> MenuFolder::itemIdsOf(std::string_view groupName) const {
  std::vector<std::string> ids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(itemFolderOf(groupName), error)) {
    std::string name = entry.path().filename().string();
    // A file called just ".desktop" is passed over as well, since its id would be empty.
    if (name.size() <= kDesktopSuffix.size() || !name.ends_with(kDesktopSuffix)) continue;
    std::string id = name.substr(0, name.size() - kDesktopSuffix.size());
    // A file put there by someone else, such as "a&b.desktop", is left out: menuText places ids in
    // the XML unescaped and relies on this test.
    if (std::all_of(id.begin(), id.end(), isIdCharacter)) ids.push_back(id);
  }
  // Directory order is unspecified; sorting gives the same menu text for the same set of items.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The group as a submenu of the applications menu. Only ids appear in it, so nothing of a
// name needs escaping for XML.
std::string MenuFolder::menuText(const std::string& groupId, const std::vector<std::string>& itemIds) const {
  // Has to match the base name that directoryFileOf builds, since the Directory element refers to
  // that file by name.
  const std::string menuName = std::string(kVendor) + "-" + groupId;
  std::string text =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" +
      menuName +
      "</Name>\n"
      "    <Directory>" +
      menuName +
      ".directory</Directory>\n"
      "    <Include>\n";
  // A desktop-file id is the path below "applications" with each slash turned into a dash, so
  // sumora-progman/games/chess.desktop is listed as "sumora-progman-games-chess.desktop". Moving
  // the item folder therefore means changing this line too.
  for (const std::string& itemId : itemIds)
    text += "      <Filename>" + menuName + "-" + itemId + ".desktop</Filename>\n";
  text +=
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  return text;
}

// The items are read from disk during the call, so an item file must be in place before this runs
// or it will be missing from the menu.
bool MenuFolder::writeMenu(std::string_view groupName) const {
  const std::string path = menuFileOf(groupName);
  return makeFolders(path.substr(0, path.rfind('/')), 0700) &&
         replaceFileAtomically(path, menuText(idOf(groupName), itemIdsOf(groupName)), 0644);
}

// For a group that exists this rewrites the directory entry and the menu but leaves the item
// folder alone, and writeMenu picks its items up again. The entry's name takes the spelling of the
// latest call.
bool MenuFolder::createGroup(std::string_view groupName) {
  const std::string directoryFile = directoryFileOf(groupName);
  DesktopEntry directory;
  bool described = directory.setString("Version", "1.4") && directory.setString("Type", "Directory") &&
                   directory.setString("Name", ansiToUtf8(groupName)) &&
                   directory.setString("Icon", "folder");
  // The menu file comes last: it is what makes the group appear, and it names the others.
  return described && makeFolders(itemFolderOf(groupName), 0700) &&
         makeFolders(directoryFile.substr(0, directoryFile.rfind('/')), 0700) &&
         replaceFileAtomically(directoryFile, directory.text(), 0644) && writeMenu(groupName);
}

bool MenuFolder::addItem(std::string_view groupName, std::string_view programDosName,
                         std::string_view itemName) {
  // The folder check is what ties an item to an earlier createGroup; without it the write would be
  // tried for a group nobody made.
  if (!exists(itemFolderOf(groupName)) || !isFullyQualifiedDosName(programDosName)) return false;
  ResolvedName program;
  if (!resolveDosName(programDosName, &program)) return false;
  std::optional<std::vector<std::string>> command = launchCommandFor(program.linuxPath);
  if (!command) return false;
  DesktopEntry item;
  // TryExec hides the item from the menu once its program is gone (an un-installation whose
  // user kept the group).
  bool described = item.setString("Version", "1.4") && item.setString("Type", "Application") &&
                   item.setString("Name", ansiToUtf8(itemName)) && item.setExec(*command) &&
                   item.setString("TryExec", program.linuxPath) &&
                   item.setString("Icon", "application-x-executable") && item.setString("Terminal", "false");
  // The item file goes first because writeMenu finds it by listing the folder.
  return described && replaceFileAtomically(itemFileOf(groupName, itemName), item.text(), 0644) &&
         writeMenu(groupName);
}

bool MenuFolder::deleteGroup(std::string_view groupName) {
  if (!hasGroup(groupName)) return false;
  // The menu file goes first, so that a removal stopped half-way leaves no submenu that names
  // missing entries.
  bool removed = removeIfPresent(menuFileOf(groupName));
  const std::string folder = itemFolderOf(groupName);
  std::error_code error;
  // The removal stands to the left of && here and below so that it runs even after an earlier one
  // failed; swapped, the first failure would leave the rest in place.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    removed = removeIfPresent(entry.path().string()) && removed;
  removed = (::rmdir(folder.c_str()) == 0 || errno == ENOENT) && removed;
  // The vendor folder goes with its last group; another group keeps it.
  ::rmdir(folder.substr(0, folder.rfind('/')).c_str());
  return removeIfPresent(directoryFileOf(groupName)) && removed;
}

}  // namespace platform
