// The program manager's groups as freedesktop menu folders: per group a directory entry (its
// name), a menu file merged into the applications menu, and a folder with one desktop entry per
// item, whose Exec starts the item's program through the platform (LaunchCommand). Every file
// is replaced atomically. Knows nothing of DDE; ProgramManager drives it.
//
// Names from a command never become paths: a group's or item's files are named by an id made
// of the name's letters and digits folded to lower case and every other character as "_xx" (its
// code in hexadecimal), so any name, "../x" or "a/b" among them, stays inside its folder, and
// names that differ only in case are the same group or item, as they are to Program Manager.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the menu lives, after the XDG Base Directory rules.
struct MenuLocations {
  std::string dataHome;    // $XDG_DATA_HOME, else $HOME/.local/share
  std::string configHome;  // $XDG_CONFIG_HOME, else $HOME/.config

  // Nothing when neither the variable nor HOME gives an absolute path.
  static std::optional<MenuLocations> fromEnvironment();
};

class MenuFolder {
 public:
  explicit MenuFolder(MenuLocations locations) : locations_(std::move(locations)) {}

  // Names are in the code page, as the commands carry them. Each returns false when a file could
  // not be written or removed, or (addItem, deleteGroup) when the group does not exist.
  // Creating a group that exists keeps its items.
  bool createGroup(std::string_view groupName);
  // programDosName must be a fully qualified DOS name ("C:\Sumora\sumora.exe"); an item of the
  // same name in the group is replaced.
  bool addItem(std::string_view groupName, std::string_view programDosName, std::string_view itemName);
  bool deleteGroup(std::string_view groupName);
  bool hasGroup(std::string_view groupName) const;

  // Where the files of a group and its items are (Linux paths).
  std::string directoryFileOf(std::string_view groupName) const;
  std::string menuFileOf(std::string_view groupName) const;
  std::string itemFolderOf(std::string_view groupName) const;
  std::string itemFileOf(std::string_view groupName, std::string_view itemName) const;

  static std::string idOf(std::string_view name);

 private:
  std::string menuText(const std::string& groupId, const std::vector<std::string>& itemIds) const;
  bool writeMenu(std::string_view groupName) const;
  std::vector<std::string> itemIdsOf(std::string_view groupName) const;

  MenuLocations locations_;
};

}  // namespace platform
