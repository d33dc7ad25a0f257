// The installer's side of the program group "Maevo's Applications": creating it with its two
// items at installation and deleting it at un-installation, through the program manager's
// "PROGMAN" conversation. The DDE client that carries the commands plugs in here; until a
// program manager can be reached, no command is handed over and both callers report that.
#include "installer/setup/InstallDialog.h"
#include "installer/setup/InstallerMain.h"

int16_t InstallDialog::createProgramGroup() {
  return 0;
}

BOOL InstallerMain::removeProgramGroup() {
  return FALSE;
}
