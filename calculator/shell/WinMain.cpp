// The entry of the calculator program: hands everything to the run of the main window.
#include "calculator/shell/CalculatorApp.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand) {
  return runCalculator(instance, previousInstance, showCommand);
}
