#include "installer/resources/InstallerResources.h"

namespace resources {

namespace {

const NAMEDDIALOG dialogs[] = {
    {"MAIN_DLG", &mainDialog},   {"INSTALL_DLG", &installDialog}, {"HELP_DLG", &helpDialog},
    {"MONITOR", &monitorDialog}, {"DEMO_DLG", &demoDialog},
};

}  // namespace

void registerInstallerResources() {
  // The program's own icon comes first, as it would in the program file.
  static const NAMEDICON icons[] = {{"INSTALL_ICON", &installIcon()}, {"SUMORA", &applicationIcon()}};
  static const RESOURCETABLE table = {
      dialogs, static_cast<int>(sizeof(dialogs) / sizeof(dialogs[0])), nullptr, 0, nullptr, 0, icons, 2,
  };
  RegisterResources(&table);
}

}  // namespace resources
