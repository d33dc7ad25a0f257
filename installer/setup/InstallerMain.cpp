/*
 * Keeps two flags in step with what is installed and shows them as enabled or disabled buttons.
 * The constructor sets them from win.ini, a successful installation or un-installation changes
 * them, and updateButtons copies them to the controls. Cancel destroys the window, and WM_DESTROY
 * then posts the quit message that ends the loop in runInstaller.
 */
#include "installer/setup/InstallerMain.h"

namespace {

constexpr int installButton = 102;
constexpr int uninstallButton = 103;
constexpr int demoButton = 105;
constexpr int pathSize = 150;

}  // namespace

InstallerMain::InstallerMain(LPCSTR productNameText, LPCSTR programBaseNameText, int16_t useLoadLineFlag)
    : programBaseName(programBaseNameText), productName(productNameText), useLoadLine(useLoadLineFlag) {
  char path[pathSize];
  GetProfileString(productName.text(), "Path", "", path, pathSize);
  if (path[0]) demoEnabled = uninstallEnabled = 1;
}

InstallerMain::~InstallerMain() {
  destroy();
}

HWND InstallerMain::openMainDialog() {
  return create(0, "MAIN_DLG");
}

LRESULT InstallerMain::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      updateButtons();
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return TRUE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  // Only WM_COMMAND gets here, so wParam is the id of a control.
  switch (wParam) {
    case IDCANCEL:
      destroy();
      return TRUE;
    case installButton:
      if (runInstallation()) {
        demoEnabled = uninstallEnabled = 1;
        updateButtons();
      }
      return TRUE;
    case uninstallButton:
      if (uninstall()) {
        demoEnabled = uninstallEnabled = 0;
        updateButtons();
      }
      return TRUE;
    case demoButton:
      runDemonstration();
      return TRUE;
    default:
      return FALSE;
  }
}

// Needs the dialog's controls, so the first call waits for WM_INITDIALOG.
void InstallerMain::updateButtons() {
  EnableWindow(GetDlgItem(handle, uninstallButton), uninstallEnabled);
  EnableWindow(GetDlgItem(handle, demoButton), demoEnabled);
}
