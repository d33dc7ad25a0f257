// What a font match depends on besides the request itself: the environment fontconfig reads, every
// configuration file and folder it loaded or would have loaded had it been there, the font
// folders, the matched font files, and the libraries that match and measure. A match made under
// one stamp holds wherever the same stamp holds again, so a later start can reuse it without
// loading the configuration (the expensive part of a start); any change on the system (a font
// installed or removed, a configuration file edited, created or deleted, a library upgraded, the
// locale changed) shows as a different stamp.
#pragma once

#include <string>
#include <vector>

namespace platform::gdi {

class FontConfigurationStamp {
 public:
  // The stamp of the configuration fontconfig has loaded in this process, with fontFiles (the
  // files of the matches made under it). False when the configuration names a file in a way a
  // later start could not check (a path relative to the working folder, an entity in a path):
  // then nothing may be remembered.
  static bool ofLoadedConfiguration(const std::vector<std::string>& fontFiles, FontConfigurationStamp* stamp);

  // The stamp as lines of text ("env NAME=VALUE", "watch STATE PATH"), and back; a line of
  // another kind is not taken.
  std::vector<std::string> lines() const;
  bool takeLine(const std::string& line);

  // True when the environment and every watched path are as they were when the stamp was made.
  bool holdsNow() const;

  // The environment fontconfig reads, and the versions of the libraries, as NAME=VALUE.
  static std::vector<std::string> currentEnvironment();
  // A path's identity and times ("missing" when there is nothing there).
  static std::string pathState(const std::string& path);

 private:
  struct Watched {
    std::string path;
    std::string state;
  };
  void watch(const std::string& path);

  std::vector<std::string> environment_;
  std::vector<Watched> watched_;
};

}  // namespace platform::gdi
