// The guided demonstration of the installed calculator.
#include "installer/setup/SumoraInstaller.h"

void SumoraInstaller::runDemonstration() {
  MessageBox(handle, "The demonstration is not part of this version of the installer.", "Sumora",
             MB_OK | MB_ICONINFORMATION);
}
