// The installation dialog of this product: the initial syntax of the calculator chosen among
// 261 to 263, and the calculator's first settings written after a successful installation.
#pragma once

#include "installer/setup/InstallDialog.h"

class SumoraInstallDialog : public InstallDialog {
 public:
  SumoraInstallDialog();

  // The base's controls, then the syntax radio button from the calculator's settings file.
  void initControls(HWND dialog) override;
  // The base's procedure, then "Syntax" and "Trig" in the calculator's settings file.
  int16_t performInstall() override;
};
