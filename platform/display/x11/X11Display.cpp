// The X11 display: connection and first checks. Windows, painting and input follow.
#include "platform/display/x11/X11Display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {

std::unique_ptr<Display> createX11Display(std::string* error) {
  const char* name = getenv("DISPLAY");
  ::Display* connection = XOpenDisplay(nullptr);
  if (!connection) {
    if (error) {
      *error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
    }
    return nullptr;
  }
  XCloseDisplay(connection);
  if (error) *error = "the X11 display is not finished yet";
  return nullptr;
}

}  // namespace platform
