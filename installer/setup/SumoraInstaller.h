// The installer of this product: the main dialog with the product's names, the installation
// dialog of this product and the guided demonstration of the installed calculator.
#pragma once

#include "framework/SettingsAside.h"
#include "installer/setup/InstallerMain.h"

class SumoraInstaller : public InstallerMain {
 public:
  SumoraInstaller();

  void runDemonstration() override;
  // Runs INSTALL_DLG; after an installation offers the demonstration.
  int16_t runInstallation() override;

  // The calculator's settings file as the demonstration puts it aside and back.
  static SettingsAside userSettings();
};
