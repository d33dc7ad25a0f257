// Replacing a Linux file's whole content in one step: a temporary file beside it, flushed to disk,
// then renamed over it, so a reader sees the old file or the whole new one. Programs reach the same
// guarantee for DOS names through DosBeginReplace and DosCommitReplace, which build on this.
//
// Only a regular file (or a name where nothing is yet) is ever replaced: a device, a FIFO, a socket
// or a folder under the name is refused and stays as it was. A symbolic link is written through:
// the file it points to is replaced, and the link stays.
//
// The temporary file is ".<name>.XXXXXX" in the target's folder and holds a lock while it is being
// written. Temporary files of that pattern left behind by a process that died (older than this
// process, owned by this user, held by no one) are removed the next time the same file is written.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // abandons a replacement that was not committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the temporary file for the new content of linuxPath. A new file gets permissions masked
  // by the file-creation mask; a replaced one keeps its own unless keepPermissions is false. False
  // (errno set) when nothing can be written there.
  bool begin(const std::string& linuxPath, unsigned permissions, bool keepPermissions);
  // Where the new content goes. The caller closes it (or the stream it opened on it) before
  // commit or abandon; the lock on the temporary file outlives it.
  int descriptor() const { return descriptor_; }
  // Puts the new content, already written and flushed by the caller, in place of the old file.
  // False (errno set) leaves the old file whole and no temporary file behind.
  bool commit();
  // Drops the new content; the old file stays as it was.
  void abandon();

  const std::string& target() const { return target_; }

 private:
  std::string target_;
  std::string temporary_;
  int descriptor_ = -1;
  int lock_ = -1;  // a second descriptor of the temporary file, holding its lock until the end
};

// The process's file-creation mask, read without changing it (another thread may be creating
// files, and would create them with no mask at all in between).
mode_t fileCreationMask();

// permissions are masked by the process's file-creation mask, as open() would. False (errno set)
// leaves the old file as it was and no temporary file behind.
bool replaceFileAtomically(const std::string& linuxPath, std::string_view bytes, unsigned permissions = 0666);

}  // namespace platform
