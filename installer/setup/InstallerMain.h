// The installer's main dialog (MAIN_DLG): its four buttons, the rule that enables Demo and
// Un-Install, and the un-installation. Generic: the product's names come from the subclass,
// which also supplies the installation and the demonstration.
#pragma once

#include <cstdint>

#include "framework/String.h"
#include "framework/Subwindow.h"
#include "windows.h"

class InstallerMain : public Subwindow {
 public:
  // Reads the installation record (win.ini section productName, key "Path"): a value that is
  // there and not empty means installed, and enables Demo and Un-Install.
  InstallerMain(LPCSTR productName, LPCSTR programBaseName, int16_t useLoadLine);
  // Destroys the main dialog if it still exists.
  ~InstallerMain();

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void runDemonstration() = 0;
  // Nonzero when the program was installed.
  virtual int16_t runInstallation() = 0;
  // Creates the main dialog from MAIN_DLG with no parent; 0 when it cannot be made.
  virtual HWND openMainDialog();

  // Removes what an installation made; nonzero when the program was removed.
  int16_t uninstall();

  int16_t demoEnabled = 0;       // the Demo button (105) is enabled
  int16_t uninstallEnabled = 0;  // the Un-Install button (103) is enabled
  String programBaseName;        // "sumora": sumora.exe, sumora.ini
  String productName;            // "Sumora": the win.ini section and most messages' caption
  int16_t useLoadLine = 1;       // the start-up line is "load" (nonzero) or "run"

 private:
  void updateButtons();
  // Deletes directory\name and reports a failure; the un-installation goes on either way.
  void deleteInstalledFile(LPCSTR directory, LPCSTR name);
  // Hands "[DeleteGroup(...)]" to the program manager; FALSE when it could not be handed over.
  BOOL removeProgramGroup();
};
