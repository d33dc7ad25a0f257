/*
 * Adds the choice of syntax to the general installation dialog. The stored choice selects a radio
 * button once the base has set up its controls, and the checked button is written back only after
 * the base's procedure succeeds. Both use the key "Syntax" in sumora.ini, so an earlier choice is
 * offered again.
 */
#include "installer/setup/SumoraInstallDialog.h"

#include <cstdio>

namespace {

constexpr int calculatorSyntax = 261;
constexpr int addingMachineSyntax = 262;
constexpr int rpnSyntax = 263;
constexpr char settingsFile[] = "sumora.ini";

}  // namespace

SumoraInstallDialog::SumoraInstallDialog() : InstallDialog("Sumora", "sumora", 1) {}

void SumoraInstallDialog::initControls(HWND dialog) {
  InstallDialog::initControls(dialog);
  // Read after the base moved a previous installation's settings file in, so that one counts.
  CheckRadioButton(handle, calculatorSyntax, rpnSyntax,
                   GetPrivateProfileInt("Sumora", "Syntax", calculatorSyntax, settingsFile));
}

int16_t SumoraInstallDialog::performInstall() {
  if (!InstallDialog::performInstall()) return 0;
  // Stays 263 when neither of the other two buttons is checked.
  int syntax = rpnSyntax;
  if (IsDlgButtonChecked(handle, calculatorSyntax))
    syntax = calculatorSyntax;
  else if (IsDlgButtonChecked(handle, addingMachineSyntax))
    syntax = addingMachineSyntax;
  char value[8];
  std::snprintf(value, sizeof value, "%d", syntax);
  WritePrivateProfileString("Sumora", "Syntax", value, settingsFile);
  WritePrivateProfileString("Sumora", "Trig", "0", settingsFile);
  return 1;
}
