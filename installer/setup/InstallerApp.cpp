#include "installer/setup/InstallerApp.h"

#include "framework/StartValues.h"
#include "installer/resources/InstallerResources.h"
#include "installer/setup/SumoraInstaller.h"

int runInstaller(HINSTANCE instance, HINSTANCE previousInstance) {
  startFramework(instance, previousInstance);
  resources::registerInstallerResources();
  // A demonstration that ended without putting the user's settings back is undone first.
  SumoraInstaller::userSettings().restoreAbandoned();

  SumoraInstaller installer;
  // Without its dialog the loop would wait for nothing; the program ends at once instead.
  HWND mainDialog = installer.openMainDialog();
  if (!mainDialog) return 1;

  MSG msg{};
  while (GetMessage(&msg, 0, 0, 0)) {
    if (!IsDialogMessage(installer.handle, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}
