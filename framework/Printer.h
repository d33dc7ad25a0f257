// The device context of the default printer named on the "device" line of win.ini. Only makes
// the context; the caller prints on it and deletes it.
#pragma once

#include "windows.h"

// 0 when win.ini names no printer or its driver cannot make a context.
HDC printerDC();
