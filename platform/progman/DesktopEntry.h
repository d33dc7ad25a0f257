// The text of one freedesktop desktop entry or directory entry: the "[Desktop Entry]" group
// with its keys in the order they were set, every value escaped as desktop
// launchers and menus read it. Builds text only; MenuFolder writes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class DesktopEntry {
 public:
  // A string or locale-string value (UTF-8), with the desktop-entry escapes. False, setting
  // nothing, for a value that is not UTF-8 or holds a control character: no escape could make
  // such a value mean the same to every reader.
  bool setString(std::string_view key, std::string_view value);
  // The Exec value for a program and its arguments: each quoted where it holds a reserved
  // character, '%' doubled so that no field code is read, then escaped as a string.
  bool setExec(const std::vector<std::string>& arguments);

  std::string text() const;

  // Exposed for the tests of the escaping rules.
  static std::string escapeString(std::string_view value);
  static std::string quoteExecArgument(std::string_view argument);
  static bool isSafeText(std::string_view value);

 private:
  std::vector<std::pair<std::string, std::string>> keys_;
};

}  // namespace platform
