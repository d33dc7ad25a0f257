// The calculator's resources as data: the menu "SR_MENU", the accelerator table KEYS, the
// About box and bar templates, and the icon APP_ICON. One table, registered once at start;
// this file knows nothing of what the commands do.
#pragma once

#include "windows.h"

namespace resources {

// Hands every table of the calculator to the platform; registering again after the registry was cleared is
// allowed.
void registerCalculatorResources();

// The tables themselves, for the one registration table and for tests that walk them.
extern const MENUITEMTEMPLATE mainMenu[];
extern const int mainMenuCount;
extern const ACCEL keyAccelerators[];
extern const int keyAcceleratorCount;
extern const DLGTEMPLATE aboutDialog;
extern const DLGTEMPLATE numberPadBar;
extern const DLGTEMPLATE memoryBar;
extern const DLGTEMPLATE statisticsBar;
extern const DLGTEMPLATE functionsBar;
extern const DLGTEMPLATE trigonometryBar;
extern const DLGTEMPLATE financeBar;
// Every dialog template of the calculator under its resource name.
extern const NAMEDDIALOG calculatorDialogs[];
extern const int calculatorDialogCount;
// 32 by 32 premultiplied ARGB pixels, drawn on first use.
const ICONTEMPLATE& applicationIcon();

}  // namespace resources
