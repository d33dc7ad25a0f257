// A program's settings file put aside while another set of settings stands in its place (the
// installer's demonstration runs the calculator on settings of its own), and put back afterwards.
// A record in the Windows directory names the task that moved the file, so that the move undoes
// itself however that task ends: any start of either program that finds the record of a task
// that no longer runs puts the user's file back. Knows nothing of what the settings hold.
#pragma once

#include "framework/FileObject.h"
#include "windows.h"

class SettingsAside {
 public:
  // Plain file names in the Windows directory: the settings file, the name it waits under, and
  // the record of the move.
  SettingsAside(LPCSTR settingsName, LPCSTR asideName, LPCSTR recordName);

  // Records this task, then moves the settings file aside (a user without one has nothing to
  // move). FALSE, with nothing changed, when a file is still aside from an earlier move or the
  // file cannot be moved.
  BOOL moveAside();
  // TRUE when a file is aside, or a record of a move, from an earlier move that was never
  // undone: what keeps moveAside from moving, as opposed to a folder that cannot be written.
  BOOL earlierMoveLeft() const;
  // Deletes what stood in the settings file's place and moves the user's file back; the record
  // goes only once that has been done, so that a failure is tried again at the next start.
  void restore();
  // For the start of a program: restores after a task that ended with a file moved aside.
  void restoreAbandoned();

 private:
  FileObject settings_;
  FileObject aside_;
  FileObject record_;
};
