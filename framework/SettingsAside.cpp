#include "framework/SettingsAside.h"

#include <cstdio>

namespace {

constexpr char recordSection[] = "Aside";
constexpr int pathSize = 150;

}  // namespace

SettingsAside::SettingsAside(LPCSTR settingsName, LPCSTR asideName, LPCSTR recordName) {
  char windowsDirectory[pathSize];
  GetWindowsDirectory(windowsDirectory, pathSize);
  settings_.setPath(windowsDirectory, settingsName);
  aside_.setPath(windowsDirectory, asideName);
  record_.setPath(windowsDirectory, recordName);
}

BOOL SettingsAside::moveAside() {
  // A file already aside is the user's from a move that was never undone: it must not be
  // overwritten, nor the settings file in its place taken for the user's.
  if (earlierMoveLeft()) return FALSE;
  const bool userFile = DosExists(settings_.name()) != 0;
  char task[16];
  std::snprintf(task, sizeof task, "%u", static_cast<unsigned>(GetCurrentTask()));
  if (!WritePrivateProfileString(recordSection, "Task", task, record_.name()) ||
      !WritePrivateProfileString(recordSection, "UserFile", userFile ? "1" : "0", record_.name())) {
    DosRemove(record_.name());
    return FALSE;
  }
  if (userFile && DosRename(settings_.name(), aside_.name()) != 0) {
    DosRemove(record_.name());
    return FALSE;
  }
  return TRUE;
}

BOOL SettingsAside::earlierMoveLeft() const {
  return DosExists(aside_.name()) || DosExists(record_.name());
}

void SettingsAside::restore() {
  const bool userFile = GetPrivateProfileInt(recordSection, "UserFile", 1, record_.name()) != 0;
  if (DosExists(aside_.name())) {
    DosRemove(settings_.name());
    if (DosRename(aside_.name(), settings_.name()) != 0) return;
  } else if (!userFile) {
    // The user had none: none is left behind.
    DosRemove(settings_.name());
  }
  // With a user's file and none aside, the file is back already (or was never moved).
  DosRemove(record_.name());
}

void SettingsAside::restoreAbandoned() {
  if (!DosExists(record_.name())) return;
  const HTASK task = GetPrivateProfileInt(recordSection, "Task", 0, record_.name());
  if (task != GetCurrentTask() && IsTask(task)) return;
  restore();
}
