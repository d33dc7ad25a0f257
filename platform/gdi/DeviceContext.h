// Device contexts over cairo surfaces, for the platform's own modules: the window manager makes
// window DCs over its images, the printing module makes printer DCs over PDF surfaces, and the
// script display records the text runs that owner-drawn items draw. Not for the programs, which
// reach DCs only through the Windows calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Region.h"
#include "windows.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::gdi {

// What GetDeviceCaps answers for a DC, and how text is placed on it.
struct DeviceSetup {
  int dotsPerInchX = 96;
  int dotsPerInchY = 96;
  int technology = DT_RASDISPLAY;
  int width = 0;   // HORZRES in device units; 0: the surface's width
  int height = 0;  // VERTRES; 0: the surface's height
  int bitsPerPixel = 32;
  // Raster devices place every character on a whole pixel so text stays crisp; a printer keeps
  // the font's own advances.
  bool pixelAligned = true;
};

// One piece of text as a DC drew it, in the DC's logical coordinates.
struct TextRun {
  std::string text;  // code page, without '&' prefixes
  int x = 0;         // the point the caller gave (after TA_UPDATECP, the current position)
  int y = 0;
  UINT align = 0;  // TA_ flags in force
  COLORREF colour = 0;
  COLORREF background = 0;
  bool opaque = false;  // the background was filled
  HFONT font = 0;
  int fontHeight = 0;
  bool bold = false;
  RECT bounds{};  // the cell the text took
};

// A DC drawing on surface (the DC holds a reference). origin is where logical (0,0) lies on the
// surface; drawing is limited to clip (surface coordinates) unless it is null.
HDC createDeviceContext(cairo_surface_t* surface, const DeviceSetup& setup, POINT origin = {0, 0},
                        const Region* clip = nullptr);
// Called once when the DC goes (DeleteDC or ReleaseDC), before its surface is released; the
// printer module finishes its document here, the window manager presents what was drawn.
void setReleaseHook(HDC dc, std::function<void()> hook);
// Frees the DC. False when dc is no DC.
bool destroyDeviceContext(HDC dc);
bool isDeviceContext(HDC dc);
// Fills rect (logical coordinates) with colour without a brush object.
void fillSolid(HDC dc, const RECT& rect, COLORREF colour);
// Fills the union of rects (logical coordinates) with colour as one shape: a staircase such as a
// scroll arrow costs one fill instead of one a row.
void fillSolidRects(HDC dc, const std::vector<RECT>& rects, COLORREF colour);

cairo_t* cairoContext(HDC dc);
cairo_surface_t* surfaceOf(HDC dc);
// The part of the surface the DC may draw on (surface coordinates), and its origin there.
RECT clipBounds(HDC dc);
POINT originOf(HDC dc);

// A DC over a private image of width by height pixels at 96 dpi that keeps every text run.
HDC createRecordingDC(int width, int height);
// Any DC can be made to keep its text runs from now on.
void startRecording(HDC dc);
std::vector<TextRun> recordedRuns(HDC dc);
void clearRecordedRuns(HDC dc);

// Images the window manager paints top-level windows into (ARGB32, white at start).
cairo_surface_t* createImage(int width, int height);
void releaseImage(cairo_surface_t* image);
int imageWidth(cairo_surface_t* image);
int imageHeight(cairo_surface_t* image);
// A transparent image, and the premultiplied ARGB32 pixels of any image row by row (icons for
// the displays).
cairo_surface_t* createTransparentImage(int width, int height);
std::vector<uint32_t> imagePixels(cairo_surface_t* image);
// Copies the overlapping part of from onto to, both at their top-left corners.
void copyImage(cairo_surface_t* from, cairo_surface_t* to);

}  // namespace platform::gdi
