#include "calculator/shell/CalculatorApp.h"

#include "calculator/resources/CalculatorResources.h"
#include "calculator/shell/CalculatorWindow.h"
#include "calculator/shell/ShellState.h"
#include "framework/SettingsAside.h"
#include "framework/StartValues.h"

int runCalculator(HINSTANCE instance, HINSTANCE previousInstance, int showCommand) {
  startFramework(instance, previousInstance);
  resources::registerCalculatorResources();
  // The installer's demonstration runs this program on settings of its own while the user's
  // wait aside; when it ended without putting them back, they come back here.
  SettingsAside("sumora.ini", "sruser.ini", "srdemo.ini").restoreAbandoned();

  CalculatorWindow window;
  // Without a window there is nothing to run; the reason has been shown already.
  if (!window.createMainWindow()) return 1;
  window.layout(showCommand, 0);

  HACCEL keys = LoadAccelerators(instanceHandle, "KEYS");
  MSG msg{};
  while (GetMessage(&msg, 0, 0, 0)) {
    if (!TranslateAccelerator(shell::mainWindow, keys, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  window.shutdown();
  return static_cast<int>(msg.wParam);
}
