// The help viewer behind WinHelp: one top-level window of the platform's own class, in the
// calling process, that shows one topic of a help file at a time (HelpFile's format), scrolls it
// and steps to the other topics. Not a reader of any other help format.
#pragma once

#include <cstddef>

#include "platform/help/HelpFile.h"
#include "windows.h"

namespace platform::help {

// The class of the viewer's window.
constexpr const char* VIEWER_CLASS = "PlatformHelpViewer";

// The open viewer's window, or 0.
HWND viewerWindow();
// The topic the viewer shows, or null when none is open.
const Topic* shownTopic();
// The first line of the topic that the viewer's scrolling has reached, in pixels.
int scrollOffset();

}  // namespace platform::help
