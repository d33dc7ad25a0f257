// A file that the user names: the current and the default name, the default extension, the open
// stream and a modified flag kept for the owner. Asks for a name with the file-name dialog and
// before overwriting an existing file. Knows nothing of what the owner writes into the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "framework/String.h"
#include "windows.h"

class FileObject {
 public:
  FileObject();
  ~FileObject();
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  void setDefaults(const char* defaultName, const char* defaultExtension);
  // name = directory, a '\' when the directory does not end in one, and the file name.
  void setPath(const char* directory, const char* fileName);
  // With a title, asks for a name in the file-name dialog (null when cancelled); with none, only
  // gives the current name (null while there is none).
  const char* askName(const char* title, HWND owner);
  // A null text empties the name. The name counts as new until a file is opened under it.
  const char* setName(const char* text);

  // Modes starting with 'r' ask for the name first when a title is given; modes starting with
  // 'w' ask only while there is no name, and ask before overwriting a file under a new name.
  // A file opened for writing is written beside the old one and replaces it on close, so a
  // failed write never leaves half a file. Null on failure, with its message shown.
  FILE* open(const char* mode, const char* title, HWND owner, int16_t noOverwriteQuestion);
  // Closes the stream. For a file opened for writing, this is when the new content takes the old
  // file's place: FALSE when anything failed to be written, and the old file is then whole.
  BOOL close();
  // Drops what was written since open; an old file of that name stays as it was.
  void abandon();

  // The current name, "" while there is none.
  const char* name() const;
  const char* defaultName() const;
  const char* defaultExtension() const;
  FILE* stream() const { return stream_; }
  // Whether the last open failed at the file itself ("Could not open file!"), as opposed to the
  // user cancelling or there being no name.
  bool openFailed() const { return openFailed_ != 0; }
  bool nameIsNew() const { return nameIsNew_ != 0; }
  bool modified() const { return modified_ != 0; }
  void setModified(bool modified) { modified_ = modified ? 1 : 0; }

 private:
  String defaultName_;
  String defaultExtension_;
  FILE* stream_ = nullptr;
  String name_;
  int16_t nameIsNew_ = 1;
  int16_t modified_ = 0;
  int16_t openFailed_ = 0;
  DosReplacement* replacement_ = nullptr;
};
