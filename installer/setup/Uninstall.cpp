// The un-installation: InstallerMain::uninstall and what it deletes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/FileObject.h"
#include "installer/setup/InstallerMain.h"
#include "installer/setup/PackingList.h"
#include "installer/setup/StartupLine.h"
#include "installer/setup/WorkBuffer.h"

namespace {

constexpr int pathSize = 150;

// The names of the installed list, with "._xe" turned into the ".exe" that the installation
// wrote. Refused names are left out; their message has been shown.
std::vector<std::string> listedNames(PackingList& list) {
  std::vector<std::string> names;
  PackingList::Entry entry;
  while (list.next(&entry)) {
    if (entry.refused) continue;
    // Both marks are four characters long, so "sumora._xe" becomes "sumora.exe" in place and the
    // terminating zero stays where it is.
    if (char* mark = std::strstr(entry.name, "._xe")) std::memcpy(mark, ".exe", 4);
    names.push_back(entry.name);
  }
  return names;
}

}  // namespace

// The order matters: win.ini gives the directory, the directory holds the list, and the list names
// the files, so the win.ini section is erased only after its path has been used. Each return of 0
// comes before the first deletion; from then on a failure is reported and the result is still 1.
int16_t InstallerMain::uninstall() {
  // No is the default button, so a stray Enter deletes nothing.
  if (MessageBox(handle, "Are you sure you want to delete this program from your system?", productName.text(),
                 MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
    return 0;

  char installedDirectory[pathSize];
  GetProfileString(productName.text(), "Path", "", installedDirectory, pathSize);
  if (!installedDirectory[0]) {
    MessageBox(handle,
               "Cannot uninstall!  Only the person who installed this program can use the automatic "
               "uninstall feature.",
               productName.text(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }

  PackingList list;
  if (!list.open(installedDirectory, handle)) {
    MessageBox(handle,
               "Could not open list of files to delete!  Make sure win.ini contains correct path for "
               "program.",
               list.path(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // The list names itself: it is closed before anything is deleted, so that its own line is
  // handled like every other on any file system.
  const std::vector<std::string> names = listedNames(list);
  list.close();
  for (const std::string& name : names) deleteInstalledFile(installedDirectory, name.c_str());

  char windowsDirectory[pathSize];
  GetWindowsDirectory(windowsDirectory, pathSize);
  const std::string settingsName = std::string(programBaseName.text()) + ".ini";
  // The settings file is in the Windows directory, not with the program, so the loop over the list
  // does not cover it.
  deleteInstalledFile(windowsDirectory, settingsName.c_str());

  FileObject startupEntry;
  // The name has no ".exe": for C:\Sumora the search text is C:\Sumora\sumora, and the removal
  // runs on to the next separator, which takes the extension along.
  startupEntry.setPath(installedDirectory, programBaseName.text());
  removeFromStartupLine(startupEntry.name(), useLoadLine);
  // A null key deletes the whole section. The next start then finds no "Path" and leaves Demo and
  // Un-Install disabled.
  WriteProfileString(productName.text(), nullptr, nullptr);

  if (MessageBox(handle, "Do you wish to remove the 'Maevo's Applications' group from Program Manager?",
                 "Question", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (!removeProgramGroup())
      MessageBox(handle, "Could not remove icons from Program Manager.  You may wish to do this manually.",
                 "Information", MB_OK | MB_ICONINFORMATION);
  } else {
    MessageBox(handle, "Note that the application icons will no longer function.", productName.text(),
               MB_OK | MB_ICONINFORMATION);
  }

  // The start-up line that removeFromStartupLine read into the buffer is finished with by now, so
  // the text may overwrite it.
  std::snprintf(workBuffer, workBufferSize,
                "This program has been removed from your system.  You may also wish to remove the "
                "directory in which it was installed: '%s'.",
                installedDirectory);
  MessageBox(handle, workBuffer, productName.text(), MB_OK | MB_ICONINFORMATION);
  return 1;
}

// The file's full path is the caption, which tells several failures in a row apart.
void InstallerMain::deleteInstalledFile(LPCSTR directory, LPCSTR name) {
  FileObject file;
  file.setPath(directory, name);
  if (DosRemove(file.name()) != 0)
    MessageBox(handle, "Could not delete file", file.name(), MB_OK | MB_ICONEXCLAMATION);
}
