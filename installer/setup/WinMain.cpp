// The entry of the installer program (INSTALL.EXE): hands everything to the installer's run.
// Neither the command line nor the show command is used.
#include "installer/setup/InstallerApp.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int) {
  return runInstaller(instance, previousInstance);
}
