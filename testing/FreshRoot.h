// A fresh, empty SUMORA_ROOT for one test: made in the temporary folder when constructed, named
// by SUMORA_ROOT while it lives, removed with everything in it when destroyed (SUMORA_ROOT then
// goes back to what it was). A fixture holds one as a member, so every test gets its own and
// tests never touch the user's files. Helpers lay out and read back files by their Linux paths.
#pragma once

#include <string>

class FreshRoot {
 public:
  FreshRoot();
  ~FreshRoot();
  FreshRoot(const FreshRoot&) = delete;
  FreshRoot& operator=(const FreshRoot&) = delete;

  // The root's Linux path, with no symbolic link in it.
  const std::string& path() const { return path_; }
  // A Linux path below the root.
  std::string at(const std::string& relative) const { return path_ + "/" + relative; }

  void makeFolder(const std::string& relative) const;
  // Writes bytes to relative, making its folders first.
  void writeFile(const std::string& relative, const std::string& bytes) const;
  std::string readFile(const std::string& relative) const { return readLinuxFile(at(relative)); }
  bool exists(const std::string& relative) const;
  int entriesOf(const std::string& relative) const;

  // The bytes of any file; empty when it cannot be read.
  static std::string readLinuxFile(const std::string& path);

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};
