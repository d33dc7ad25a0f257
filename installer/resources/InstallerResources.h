// The installer's resources as data: the dialog templates MAIN_DLG, INSTALL_DLG, HELP_DLG,
// MONITOR and DEMO_DLG, its own icon INSTALL_ICON and the calculator's icon SUMORA. One table, registered
// once at start; this file knows nothing of what the dialogs do.
#pragma once

#include "windows.h"

namespace resources {

// Hands every table of the installer to the platform; registering again after the registry was
// cleared is allowed.
void registerInstallerResources();

extern const DLGTEMPLATE mainDialog;     // MAIN_DLG
extern const DLGTEMPLATE installDialog;  // INSTALL_DLG
extern const DLGTEMPLATE helpDialog;     // HELP_DLG
extern const DLGTEMPLATE monitorDialog;  // MONITOR
extern const DLGTEMPLATE demoDialog;     // DEMO_DLG
// 32 by 32 premultiplied ARGB pixels, drawn on first use: a diskette and the arrow of an
// installation.
const ICONTEMPLATE& installIcon();
// The calculator's own drawing, shared with the calculator's build as one icon file is shared by
// two resource scripts.
const ICONTEMPLATE& applicationIcon();

}  // namespace resources
