// A fresh, empty SUMORA_ROOT for one test: made in the temporary folder when constructed, named
// by SUMORA_ROOT while it lives, removed with everything in it when destroyed (SUMORA_ROOT then
// goes back to what it was). A fixture holds one as a member, so every test gets its own and
// tests never touch the user's files. Helpers lay out and read back files by their Linux paths.
#pragma once

#include <string>

#include "testing/TemporaryFolder.h"

class FreshRoot {
 public:
  FreshRoot();
  ~FreshRoot();
  FreshRoot(const FreshRoot&) = delete;
  FreshRoot& operator=(const FreshRoot&) = delete;

  // The root's Linux path, with no symbolic link in it.
  const std::string& path() const { return folder_.path(); }
  // A Linux path below the root.
  std::string at(const std::string& relative) const { return folder_.at(relative); }

  void makeFolder(const std::string& relative) const;
  // Writes bytes to relative, making its folders first. A file that cannot be written whole (a
  // full disk) fails the test, naming it, rather than leave the program a part of its input.
  void writeFile(const std::string& relative, const std::string& bytes) const;
  // Puts a file of the build (a program, its help) at relative: a hard link where the file
  // system allows one, taking no room, else a copy checked to its last byte. A failure fails the
  // test: a program cut short by a full disk would crash where it is started.
  void copyIn(const std::string& linuxSource, const std::string& relative) const;
  std::string readFile(const std::string& relative) const { return readLinuxFile(at(relative)); }
  bool exists(const std::string& relative) const;
  int entriesOf(const std::string& relative) const;

  // The bytes of any file; empty when it cannot be read.
  static std::string readLinuxFile(const std::string& path);
  // Writes bytes to a Linux path, replacing what was there; false (errno set) when they could
  // not all be written.
  static bool writeLinuxFile(const std::string& path, const std::string& bytes);
  // copyIn for any two Linux paths; false (errno set) when the target is not the whole file.
  static bool linkOrCopy(const std::string& from, const std::string& to);

 private:
  TemporaryFolder folder_{"sumora-test"};
  std::string previous_;
  bool hadPrevious_ = false;
};
