// The platform's public face: the Windows 3.x names that the programs are written against.
// Product code includes this header and nothing from X11, cairo or POSIX. Every value here is
// the platform's own; where a program or a file depends on a number, the number is the one
// those programs expect.
#pragma once

#include "dosfiles.h"
#include "winconst.h"
#include "wingdi.h"
#include "winkernel.h"
#include "winres.h"
#include "wintypes.h"
#include "winuser.h"
