// The inside of one device context, shared by the GDI source files: the cairo context, the
// attributes programs set, the objects selected and the saved states. Not for other modules.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemFont.h"

namespace platform::gdi {

struct DcAttributes {
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backgroundColour = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  HBRUSH brush = 0;
  HPEN pen = 0;
  HFONT font = 0;
};

struct DcState {
  HDC handle = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  DeviceSetup setup;
  POINT origin{0, 0};
  RECT clipBounds{};  // surface coordinates
  DcAttributes attributes;
  std::vector<DcAttributes> saved;  // one per SaveDC, with a cairo_save each
  bool recording = false;
  std::vector<TextRun> runs;
  std::function<void()> releaseHook;
};

// Null when dc is no DC.
DcState* findDc(HDC dc);
const FontFace& currentFace(const DcState& dc);
void setSourceColour(cairo_t* cr, COLORREF colour);
// Fills a rectangle given in logical coordinates with colour.
void fillLogical(DcState& dc, const RECT& rect, COLORREF colour);

// The pixels of a DC's ARGB32 image, for drawing that cairo does slowly (single pixels, plain
// rectangles): where logical (0,0) lies and the clip, both in whole pixels of the image.
struct PixelTarget {
  cairo_surface_t* image = nullptr;
  uint32_t* pixels = nullptr;
  int stride = 0;  // in pixels
  int width = 0;
  int height = 0;
  POINT shift{0, 0};
  std::vector<RECT> clip;  // image coordinates, already inside the image
};
// Flushes the image and fills target; false when the DC cannot be drawn on exactly that way (not
// an image, a transform other than a whole-pixel shift, a clip that is not whole rectangles).
// The caller marks the image dirty (cairo_surface_mark_dirty) after writing.
bool pixelTarget(DcState& dc, PixelTarget* target);

}  // namespace platform::gdi
