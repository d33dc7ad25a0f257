#include "calculator/resources/CalculatorResources.h"

#include "calculator/tape/TapeTemplates.h"

namespace resources {

const NAMEDDIALOG calculatorDialogs[] = {
    {"ABOUT_DLG", &aboutDialog},
    {"NUMPAD", &numberPadBar},
    {"MEMBAR", &memoryBar},
    {"STATBAR", &statisticsBar},
    {"FUNCBAR", &functionsBar},
    {"TRIGBAR", &trigonometryBar},
    {"FINBAR", &financeBar},
    {"FILE_DLG", &fileDialogTemplate},
    {"HIST_CONFIG_DLG", &tapeConfigDialogTemplate},
};
const int calculatorDialogCount = static_cast<int>(sizeof(calculatorDialogs) / sizeof(calculatorDialogs[0]));

namespace {

const NAMEDMENU menus[] = {{"SR_MENU", mainMenu, mainMenuCount}};
const NAMEDACCELERATORS accelerators[] = {{"KEYS", keyAccelerators, keyAcceleratorCount}};

}  // namespace

void registerCalculatorResources() {
  // Registering again only shadows the same data; tests that clear the registry between
  // cases depend on being able to register anew.
  static const NAMEDICON icons[] = {{"APP_ICON", &applicationIcon()}};
  static const RESOURCETABLE table = {
      calculatorDialogs, calculatorDialogCount, menus, 1, accelerators, 1, icons, 1,
  };
  RegisterResources(&table);
}

}  // namespace resources
