/*
 * Runs the installation dialog: it fills in the directories, copies the files on the packing list
 * and records the result in win.ini and the Program Manager. initControls prepares the fields and
 * may move an earlier settings file to the Windows directory, which Cancel undoes. OK runs
 * performInstall, which reads the fields into sourceDir and destDir; the copying methods then work
 * from those two buffers. Progress goes to a separate status window through showStatus.
 */
#include "installer/setup/InstallDialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/StartValues.h"
#include "installer/setup/Hourglass.h"
#include "installer/setup/PackingList.h"
#include "installer/setup/StartupLine.h"
#include "installer/setup/WorkBuffer.h"

namespace {

constexpr int fromField = 1002;
constexpr int toField = 1003;
constexpr int startupBox = 1007;
constexpr int helpButton = 106;
// Belongs to the MONITOR status window, unlike the identifiers above, which are controls of the
// install dialog.
constexpr int statusText = 101;

}  // namespace

// The base name carries no extension, because ".ini" and ".exe" are appended to it later.
InstallDialog::InstallDialog(LPCSTR productNameText, LPCSTR programBaseNameText, int16_t useLoadLineFlag)
    : programBaseName(programBaseNameText), productName(productNameText), useLoadLine(useLoadLineFlag) {}

LRESULT InstallDialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    initControls(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    case IDOK:
      // A failed attempt leaves the dialog open, so the user can correct the directories and press
      // OK again. This general message follows the specific one already shown, and also appears
      // when the user declines to create the directory.
      if (performInstall())
        EndDialog(handle, 1);
      else
        MessageBox(handle, "Error encountered during installation.  Program not fully installed.",
                   productName.text(), MB_OK | MB_ICONEXCLAMATION);
      return TRUE;
    case IDCANCEL:
      // The name is set only if initControls really moved the file, so Cancel puts back just that
      // one. After a successful OK the file stays in the Windows directory.
      if (*movedSettingsFile.name()) DosRename(movedSettingsFile.name(), oldSettingsFile.name());
      EndDialog(handle, 0);
      return TRUE;
    case helpButton: {
      Dialog help;
      help.run("HELP_DLG", handle);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void InstallDialog::initControls(HWND dialog) {
  handle = dialog;

  char module[pathSize];
  // If the module's path cannot be had, the From field keeps the template's text.
  if (GetModuleFileName(instanceHandle, module, pathSize) > 0) {
    if (char* backslash = std::strrchr(module, '\\')) {
      // A drive's root keeps its backslash: A:\INSTALL.EXE is installed from A:\, not from A:.
      if (backslash > module && backslash[-1] == ':') ++backslash;
      *backslash = '\0';
      std::strcpy(sourceDir, module);
      SetDlgItemText(handle, fromField, sourceDir);
    }
  }

  GetProfileString(productName.text(), "Path", "", destDir, pathSize);
  // Without a recorded path there is no earlier installation, so there is no startup entry to show
  // and no old settings file to move.
  if (!destDir[0]) return;
  SetDlgItemText(handle, toField, destDir);
  if (isOnStartupLine(programBaseName.text(), useLoadLine)) CheckDlgButton(handle, startupBox, 1);

  const std::string settingsName = std::string(programBaseName.text()) + ".ini";
  oldSettingsFile.setPath(destDir, settingsName.c_str());
  OFSTRUCT info;
  // OF_EXIST only tests for the file and leaves no handle open to be closed.
  if (OpenFile(oldSettingsFile.name(), &info, OF_EXIST) == HFILE_ERROR) return;
  char windowsDirectory[pathSize];
  GetWindowsDirectory(windowsDirectory, pathSize);
  movedSettingsFile.setPath(windowsDirectory, settingsName.c_str());
  // Only a file that really moved may be moved back on Cancel: a file of that name already in
  // the Windows directory is the user's own and must stay where it is.
  if (DosRename(oldSettingsFile.name(), movedSettingsFile.name()) != 0) movedSettingsFile.setName(nullptr);
}

// Returns 1 once the files are in place and win.ini is written. The order matters: directories are
// checked before anything is copied, and the path is recorded only after the copy succeeded, so a
// failed copy leaves an earlier path standing. Every failure after the status window is created
// must destroy it before returning.
int16_t InstallDialog::performInstall() {
  GetDlgItemText(handle, fromField, sourceDir, pathSize);
  if (!DosExists(sourceDir)) {
    MessageBox(handle, "Cannot access source directory!", sourceDir, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  GetDlgItemText(handle, toField, destDir, pathSize);
  if (!DosExists(destDir)) {
    if (MessageBox(handle, "Destination directory does not exist -- Create it?", destDir,
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
      return 0;
    if (DosMakeDirectory(destDir) != 0) {
      MessageBox(handle, "Could not create directory!", destDir, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }

  statusWindow.create(handle, "MONITOR");
  // Paints the window at once; a WM_PAINT would otherwise wait for a message loop that the copying
  // does not run.
  UpdateWindow(statusWindow.handle);
  if (!copyListedFiles()) {
    MessageBox(handle, "Could not copy program files!", productName.text(), MB_OK | MB_ICONEXCLAMATION);
    statusWindow.destroy();
    return 0;
  }
  if (!WriteProfileString(productName.text(), "Path", destDir)) {
    MessageBox(handle, "Could not configure 'win.ini'.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    statusWindow.destroy();
    return 0;
  }

  FileObject programPath;
  const std::string programName = std::string(programBaseName.text()) + ".exe";
  programPath.setPath(destDir, programName.c_str());
  updateStartupLine(programPath.name());

  showStatus("Creating Program Group.");
  // A missing program group is not a failure: the user is told which file to run, and the
  // installation still counts as complete.
  if (!createProgramGroup()) {
    std::snprintf(workBuffer, workBufferSize,
                  "Could not connect to Program Manager in order to install new group.  Run this program "
                  "using the '%s' file.",
                  programPath.name());
    MessageBox(handle, workBuffer, "Information", MB_OK | MB_ICONINFORMATION);
  }

  statusWindow.destroy();
  ShowWindow(handle, SW_HIDE);
  return 1;
}

void InstallDialog::updateStartupLine(LPCSTR programPath) {
  if (!IsDlgButtonChecked(handle, startupBox)) {
    removeFromStartupLine(programPath, useLoadLine);
    return;
  }
  // The base name is on the line but this full path is not, as when a copy in another directory is
  // already started there. The user is only warned; the new entry is added all the same.
  if (isOnStartupLine(programBaseName.text(), useLoadLine) && !isOnStartupLine(programPath, useLoadLine))
    MessageBox(handle, "A program with the same name is already in your win.ini 'Load=' line.", "Warning",
               MB_OK | MB_ICONINFORMATION);
  addToStartupLine(programPath, useLoadLine);
}

// Returns 0 as soon as a required file fails, which ends the loop. Failures of optional files are
// only noted, and the remaining files are still handled.
int16_t InstallDialog::copyListedFiles() {
  const bool sameDirectory = lstrcmp(sourceDir, destDir) == 0;
  PackingList list;
  if (!list.open(sourceDir, handle)) {
    MessageBox(handle, "Could not open list of files to copy!", list.path(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  int16_t result = 1;
  bool nonFatalFailure = false;
  PackingList::Entry entry;
  while (result == 1 && list.next(&entry)) {
    bool done = false;
    // A refused entry is never copied and counts as a failure, fatal only if the entry is
    // required.
    if (entry.refused) {
      done = false;
    } else if (!sameDirectory) {
      done = copyOneFile(entry.name) != 0;
    } else {
      // With From and To the same there is nothing to copy, so the file only has to be present.
      FileObject listed;
      listed.setPath(sourceDir, entry.name);
      OFSTRUCT info;
      done = OpenFile(listed.name(), &info, OF_EXIST) != HFILE_ERROR;
      if (!done)
        MessageBox(handle, "Could not verify presence of program file.", listed.name(),
                   MB_OK | MB_ICONEXCLAMATION);
    }
    if (done) continue;
    if (entry.required)
      result = 0;
    else
      nonFatalFailure = true;
  }
  // Shown once after the loop, however many optional files failed.
  if (nonFatalFailure)
    MessageBox(handle, "Non-fatal error encountered during installation. Some support files were not copied.",
               productName.text(), MB_OK | MB_ICONINFORMATION);
  list.close();
  return result;
}

// Copies one file and may change name in place. For "sumora._xe" the source path is set first,
// with the listed spelling; then name becomes "sumora.exe", which the target and the status text
// use. If the source has no "sumora._xe", "sumora.exe" is read instead. Both endings have four
// characters, so the name does not grow.
int16_t InstallDialog::copyOneFile(char* name) {
  Hourglass hourglass(handle);
  FileObject source;
  source.setPath(sourceDir, name);
  if (char* mark = std::strstr(name, "._xe")) {
    std::memcpy(mark, ".exe", 4);
    if (!DosExists(source.name())) source.setPath(sourceDir, name);
  }
  FileObject target;
  target.setPath(destDir, name);
  const std::string status = std::string("Copying ") + name;
  showStatus(status.c_str());

  FILE* in = source.open("rb", nullptr, handle, 0);
  // The target is opened only once the source is open, so a missing source leaves an existing
  // target untouched.
  FILE* out = in ? target.open("wb", nullptr, handle, 1) : nullptr;
  if (!out) return 0;
  bool written = true;
  size_t read;
  // The last block is usually short, so only the bytes read are written. A read of 0 ends the loop
  // at the end of the file or on an error, which the test below tells apart.
  while (written && (read = std::fread(workBuffer, 1, copyBlockSize, in)) > 0)
    written = std::fwrite(workBuffer, 1, read, out) == read;
  // Only a whole copy replaces the target; a failed one leaves no part of itself behind.
  bool copied = written && std::feof(in) && !std::ferror(in);
  // Closing can fail too, since buffered data may reach the disk only then, so its result decides
  // whether the copy succeeded.
  if (copied)
    copied = target.close();
  else
    target.abandon();
  if (!copied) {
    MessageBox(handle, "Error writing file!", target.name(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

void InstallDialog::showStatus(LPCSTR text) {
  if (!statusWindow.handle) return;
  SetDlgItemText(statusWindow.handle, statusText, text);
  UpdateWindow(statusWindow.handle);
}
