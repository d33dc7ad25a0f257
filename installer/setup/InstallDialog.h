// The installation dialog (INSTALL_DLG) and the installation procedure behind its OK: checks the
// directories, copies the files of the source's PACKING.LST, records the installation in
// win.ini, updates the start-up line and creates the program group. Generic: the product's
// names come from the subclass, which adds the product's own settings.
#pragma once

#include <cstdint>

#include "framework/Dialog.h"
#include "framework/FileObject.h"
#include "framework/String.h"
#include "framework/Subwindow.h"
#include "windows.h"

class InstallDialog : public Dialog {
 public:
  static constexpr int pathSize = 150;

  InstallDialog(LPCSTR productName, LPCSTR programBaseName, int16_t useLoadLine);

  LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Fills the controls: From from the installer's own folder, To and the start-up check box from
  // a previous installation, whose settings file is moved into the Windows directory.
  virtual void initControls(HWND dialog);
  // The procedure run by OK; nonzero on success. On failure the dialog stays open with what was
  // done so far (a created directory, the files copied before the failure).
  virtual int16_t performInstall();

  // Nonzero when every required file was copied (or, with From equal to To, found).
  int16_t copyListedFiles();
  // Copies sourceDir\name to destDir\name, a "._xe" in name turned into ".exe" in place; nonzero
  // when copied. The target takes the old file's place only when the copy is whole.
  int16_t copyOneFile(char* name);
  // Hands the program group and its two items to the program manager; nonzero when all three
  // commands were handed over.
  int16_t createProgramGroup();

  String programBaseName;
  String productName;
  char destDir[pathSize] = "";
  FileObject oldSettingsFile;    // the settings file found in the previous installation directory
  FileObject movedSettingsFile;  // where it went in the Windows directory; no name when not moved
  int16_t useLoadLine;
  char sourceDir[pathSize] = "";
  Subwindow statusWindow;  // MONITOR, while performInstall runs

 private:
  // Shows text in the status window at once: no message loop runs while the files are copied.
  void showStatus(LPCSTR text);
  void updateStartupLine(LPCSTR programPath);
};
