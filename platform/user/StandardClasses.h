// The standard control classes ("Button", "Static", "Edit", "ListBox") and the dialog class, which
// the core registers when the window system starts. Declared by the core, which calls it, and
// defined by the dialog manager (platform/user/dialogs), which registers the controls' classes
// and then its own; the core includes neither module.
#pragma once

namespace platform {

void registerStandardClasses();

}  // namespace platform
