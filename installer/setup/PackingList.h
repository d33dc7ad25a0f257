// The distribution's list of files, "PACKING.LST" in a folder: one entry a line, a required
// flag (a decimal number), blanks and a file name relative to that folder. Reads and checks the
// entries; copies and deletes nothing (the installation and the un-installation do).
//
// The list comes from outside: a name with a drive, a leading separator or a ".." component
// would reach a file outside its folder, and is refused with a message. A line that is not a
// number and a name is skipped; all such lines are reported together, once, when the list closes.
#pragma once

#include <cstdint>

#include "framework/FileObject.h"
#include "windows.h"

class PackingList {
 public:
  static constexpr int nameSize = 150;  // a name of at most 149 characters and its zero

  struct Entry {
    int16_t required = 0;   // nonzero: the installation fails without this file
    bool refused = false;   // the name leaves the folder: neither copy nor delete it
    char name[nameSize]{};  // as listed; writable, the installation changes "._xe" in place
  };

  // The list of a folder; messages go to owner. FALSE when it cannot be opened ("Could not open
  // file!" has been shown by the file object).
  BOOL open(LPCSTR directory, HWND owner);
  // The next well-formed line, refused names included (their message has been shown). FALSE at
  // the end of the list.
  BOOL next(Entry* entry);
  // Closes the list and reports the skipped lines, if there were any.
  void close();
  // The list's own DOS name, for the callers' messages.
  LPCSTR path() const { return file_.name(); }

 private:
  // Whether one line holds a flag and a name, and nothing else.
  static bool parse(const char* line, Entry* entry);
  static bool leavesFolder(const char* name);

  FileObject file_;
  HWND owner_ = 0;
  int skippedLines_ = 0;
};
