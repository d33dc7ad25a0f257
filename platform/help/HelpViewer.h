// The help viewer behind WinHelp: one top-level window of the platform's own class, in the
// calling process, that shows one topic of a help file at a time (HelpFile's format), scrolls it
// and steps to the other topics, by the keys and by the mouse (the footer's steps, the names of
// a table of contents, the wheel). Not a reader of any other help format.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// A place of the viewer's client area that a click follows: a step to the topic before or after
// in the footer, or a topic's name in a table of contents.
struct Hotspot {
  RECT area;
  std::string label;
  size_t topic;  // index into the file's topics
};
// Those of the last painting, in client coordinates.
const std::vector<Hotspot>& hotspots();

}  // namespace platform::help
