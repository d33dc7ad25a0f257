// A folder of a test's own in the temporary folder ($TMPDIR, else /tmp): made when constructed,
// removed with everything in it when destroyed, also what the test made unreadable. A folder left
// by a test process that was killed (its name carries the process's id) is removed by the next
// test process that makes a folder of the same kind. Not for the user's files: FreshRoot makes
// one of these the program's root.
#pragma once

#include <string>

class TemporaryFolder {
 public:
  // kind names the folder ("sumora-two-programs"), for whoever finds one on the disk.
  explicit TemporaryFolder(const std::string& kind);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's Linux path, with no symbolic link in it.
  const std::string& path() const { return path_; }
  std::string at(const std::string& relative) const { return path_ + "/" + relative; }

  // Removes a folder and everything in it, making unreadable folders readable first.
  static void removeAll(const std::string& path);

 private:
  std::string path_;
};
