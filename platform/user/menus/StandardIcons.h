// The system's own icons (IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK), drawn once as 32x32 pixel images in the manner of Windows 3.1. Not the
// programs' icons, which come from their resource tables.
#pragma once

#include "windows.h"

namespace platform::menus {

// Null for a name that is no standard icon.
const ICONTEMPLATE* standardIcon(LPCSTR name);
// The drawing behind a loaded icon handle (null for no icon).
const ICONTEMPLATE* iconTemplate(HICON icon);

}  // namespace platform::menus
