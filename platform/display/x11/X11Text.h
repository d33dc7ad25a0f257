// Small conversions the X display needs between the programs' terms and X's: window titles in
// Latin-1 for the old WM_NAME property, icon pixels for _NET_WM_ICON and the density of a
// screen. Free of any X connection, so they can be tested alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

// The Latin-1 form of a UTF-8 text, or nothing when it holds a character Latin-1 lacks (or
// is malformed): then WM_NAME carries the UTF-8 bytes marked as such.
std::optional<std::string> latin1FromUtf8(std::string_view utf8);

// _NET_WM_ICON's layout (width, height, then straight, not premultiplied, 0xAARRGGBB pixels,
// one per CARDINAL) from premultiplied pixels.
std::vector<unsigned long> netWmIcon(int width, int height, const uint32_t* premultiplied);

// The dots per inch the programs should see: an Xft.dpi resource as the user set it (within
// sane bounds), else the screen's size rounded to the densities Windows knows (96, 120, 144,
// ...), 96 when neither tells.
int dotsPerInchFrom(std::string_view xftDpi, int widthPixels, int widthMillimetres);

}  // namespace platform::x11
