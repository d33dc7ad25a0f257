// The registry of the programs' resources (dialog templates, menus, accelerator tables, icons),
// which RegisterResources fills and the loaders of USER search by name without regard to case.
// Tables registered later are searched first, so a test can stand in for a program's table.
#pragma once

#include "windows.h"

namespace platform {

const DLGTEMPLATE* findDialogTemplate(LPCSTR name);
const NAMEDMENU* findMenuTemplate(LPCSTR name);
const NAMEDACCELERATORS* findAccelerators(LPCSTR name);
const ICONTEMPLATE* findIcon(LPCSTR name);
// Forgets every registered table (tests start from a clean state).
void clearResources();

}  // namespace platform
