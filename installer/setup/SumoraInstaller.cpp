/*
 * Runs the installation dialog over the main one and reduces its result to 1 or 0, from which the
 * main dialog decides whether to enable Demo and Un-Install.
 */
#include "installer/setup/SumoraInstaller.h"

#include "installer/setup/SumoraInstallDialog.h"

SumoraInstaller::SumoraInstaller() : InstallerMain("Sumora", "sumora", 1) {}

int16_t SumoraInstaller::runInstallation() {
  SumoraInstallDialog dialog;
  // DialogBox's -1 (the dialog could not be made) installed nothing.
  const int16_t installed = dialog.run("INSTALL_DLG", handle) > 0 ? 1 : 0;
  if (installed && MessageBox(handle, "Program installed.  Would you like to see a demonstration?", "Sumora",
                              MB_YESNO | MB_ICONINFORMATION) == IDYES)
    runDemonstration();
  return installed;
}
