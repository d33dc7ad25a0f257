// Registers the standard control classes ("Button", "Static", "Edit", "ListBox") and the dialog
// class with the window manager. The core calls it once at the first use of the window system;
// calling it again does nothing. It draws nothing and keeps no window state itself.
#pragma once

namespace platform::controls {

void registerControlClasses();

}  // namespace platform::controls
