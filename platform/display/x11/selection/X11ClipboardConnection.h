// The X clipboard on a connection of its own, for a process without a display (the session's
// server): it opens the display the environment names, holds CLIPBOARD through an X11Clipboard
// and answers the other clients whenever it is handed control. A broken connection (the X server
// ended) is noticed, not fatal: the clipboard then holds nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/display/DesktopClipboard.h"

namespace platform::x11 {

std::unique_ptr<DesktopClipboardConnection> openX11ClipboardConnection(std::string* why);

}  // namespace platform::x11
