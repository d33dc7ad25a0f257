// Puts an icon's drawing on a device context, for the icon functions of the window manager
// (DrawIcon). Knows nothing of icon handles or resources; those stay with their owners.
#pragma once

#include "windows.h"

namespace platform::gdi {

// Draws image with its top-left corner at (x, y), logical coordinates of dc, blending each
// pixel by its alpha as an icon's transparent parts demand. False when dc is no DC or the image
// has no pixels.
bool drawIconImage(HDC dc, int x, int y, const ICONTEMPLATE& image);
// The same, stretched to width by height pixels (a dense screen's icon size).
bool drawIconImage(HDC dc, int x, int y, const ICONTEMPLATE& image, int width, int height);

}  // namespace platform::gdi
