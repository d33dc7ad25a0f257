// A later instance of a program uses the window classes its earlier instance registered, as on
// Windows, where the program skips RegisterClass when hPrevInstance is set. Here every process
// has its own copy of the program, so the earlier instance describes its class and the later one
// registers the same class for itself, with its own copy of the window procedure: both run the
// same executable file, so the procedure lies at the same place in each. A description from a
// program started from another file, or one whose procedure is not in the program's own code,
// is not taken.
#pragma once

#include <memory>
#include <string>

#include "windows.h"

namespace platform {

struct WindowClass;

// What a loaded icon or cursor was loaded as: its resource name, or "#" and the number of a
// standard one. Told by the loaders of icons and cursors.
void noteResourceName(HANDLE handle, const std::string& name);

// A one-line description of a class this program registered; empty when it cannot be carried
// (a procedure outside the program's own code, a brush that is no system color).
std::string describeClassForLaterInstance(const WindowClass& windowClass);
// Registers the class described by the earlier instance under name for this program; null when
// the description does not fit this program.
std::shared_ptr<WindowClass> registerInheritedClass(const std::string& name, const std::string& description,
                                                    HINSTANCE instance);

}  // namespace platform
