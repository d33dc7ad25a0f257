// Rectangles, lines and pixels on a DC. Pens draw solid lines of their width (PS_DOT as dots of
// one pixel); there are no hatched or pattern brushes and no raster operations beyond inversion.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/DcState.h"
#include "platform/gdi/GdiObjects.h"

namespace platform::gdi {
namespace {

bool emptyRect(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// Inverts the pixels of a rectangle: applied twice it leaves them as they were.
void invert(DcState& dc, const RECT& r) {
  if (emptyRect(r)) return;
  cairo_save(dc.cr);
  cairo_set_operator(dc.cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(dc.cr, 1, 1, 1);
  cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(dc.cr);
  cairo_restore(dc.cr);
}

// Inverts single pixels (logical coordinates) straight in the DC's image, within its clip. False,
// having drawn nothing, where that cannot be done exactly; the caller then draws through cairo.
bool invertPixels(DcState& dc, const std::vector<POINT>& dots) {
  PixelTarget target;
  if (!pixelTarget(dc, &target)) return false;
  for (const POINT& dot : dots) {
    long long x = static_cast<long long>(dot.x) + target.shift.x,
              y = static_cast<long long>(dot.y) + target.shift.y;
    bool inside = false;
    for (const RECT& c : target.clip)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        inside = true;
        break;
      }
    if (!inside) continue;
    // What an opaque white DIFFERENCE gives: each channel turned over, the pixel made opaque.
    uint32_t* pixel = target.pixels + static_cast<size_t>(y) * target.stride + static_cast<size_t>(x);
    *pixel = 0xff000000u | (~*pixel & 0x00ffffffu);
  }
  cairo_surface_mark_dirty(target.image);
  return true;
}

// A line from (x1,y1) up to but not including (x2,y2), as Windows draws it.
void drawLine(DcState& dc, int x1, int y1, int x2, int y2) {
  PenInfo pen;
  if (!penInfo(dc.attributes.pen, &pen) || pen.hollow) return;
  int width = std::max(1, pen.width);
  setSourceColour(dc.cr, pen.colour);
  if (x1 == x2 || y1 == y2) {
    int half = (width - 1) / 2;
    RECT r;
    if (y1 == y2)
      r = RECT{std::min(x1, x2), y1 - half, std::max(x1, x2), y1 - half + width};
    else
      r = RECT{x1 - half, std::min(y1, y2), x1 - half + width, std::max(y1, y2)};
    // The end point is left out: drop the last pixel on the side the line goes towards.
    if (y1 == y2 && x2 < x1) {
      r.left += 1;
      r.right += 1;
    }
    if (x1 == x2 && y2 < y1) {
      r.top += 1;
      r.bottom += 1;
    }
    if (pen.style == PS_DOT && width == 1) {
      bool horizontal = y1 == y2;
      int length = horizontal ? r.right - r.left : r.bottom - r.top;
      for (int i = 0; i < length; i += 2) {
        if (horizontal)
          cairo_rectangle(dc.cr, r.left + i, r.top, 1, 1);
        else
          cairo_rectangle(dc.cr, r.left, r.top + i, 1, 1);
      }
      cairo_fill(dc.cr);
      return;
    }
    cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(dc.cr);
    return;
  }
  cairo_save(dc.cr);
  cairo_set_line_width(dc.cr, width);
  cairo_set_line_cap(dc.cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(dc.cr, x1 + 0.5, y1 + 0.5);
  cairo_line_to(dc.cr, x2 + 0.5, y2 + 0.5);
  cairo_stroke(dc.cr);
  cairo_restore(dc.cr);
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DcState* state = findDc(dc);
  BrushInfo info;
  if (!state || !rect || !brushInfo(brush, &info)) return 0;
  if (!info.hollow) fillLogical(*state, *rect, info.colour);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DcState* state = findDc(dc);
  BrushInfo info;
  if (!state || !rect || !brushInfo(brush, &info)) return 0;
  if (info.hollow || emptyRect(*rect)) return 1;
  const RECT& r = *rect;
  fillLogical(*state, RECT{r.left, r.top, r.right, r.top + 1}, info.colour);
  fillLogical(*state, RECT{r.left, r.bottom - 1, r.right, r.bottom}, info.colour);
  fillLogical(*state, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, info.colour);
  fillLogical(*state, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, info.colour);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  DcState* state = findDc(dc);
  if (!state || !rect) return FALSE;
  invert(*state, *rect);
  return TRUE;
}

void DrawFocusRect(HDC dc, const RECT* rect) {
  DcState* state = findDc(dc);
  if (!state || !rect || emptyRect(*rect)) return;
  const RECT& r = *rect;
  // A dotted frame of every other pixel, inverted so a second call takes it away again. Only
  // the dots inside the clip's extents are listed, so a frame far larger than the DC costs
  // what its visible part does.
  double clipLeft, clipTop, clipRight, clipBottom;
  cairo_clip_extents(state->cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  auto firstFrom = [](long long start, double limit) {
    long long from = std::max(start, static_cast<long long>(std::floor(limit)));
    return from + ((from - start) & 1);  // keep to the frame's every other pixel
  };
  long long left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  long long endX = std::min(right, static_cast<long long>(std::ceil(clipRight)));
  long long endY = std::min(bottom - 1, static_cast<long long>(std::ceil(clipBottom)));
  std::vector<POINT> dots;
  for (long long x = firstFrom(left, clipLeft); x < endX; x += 2) {
    dots.push_back(POINT{static_cast<int>(x), r.top});
    if (bottom - 1 > top) dots.push_back(POINT{static_cast<int>(x), r.bottom - 1});
  }
  for (long long y = firstFrom(top + 2, clipTop); y < endY; y += 2) {
    dots.push_back(POINT{r.left, static_cast<int>(y)});
    if (right - 1 > left) dots.push_back(POINT{r.right - 1, static_cast<int>(y)});
  }
  // Cairo composites every dot of a DIFFERENCE fill on its own, which made a focus frame cost
  // ten times the rest of a button's paint; on an image the dots are flipped in place instead.
  if (invertPixels(*state, dots)) return;
  cairo_save(state->cr);
  cairo_set_operator(state->cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(state->cr, 1, 1, 1);
  for (const POINT& dot : dots) cairo_rectangle(state->cr, dot.x, dot.y, 1, 1);
  cairo_fill(state->cr);
  cairo_restore(state->cr);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DcState* state = findDc(dc);
  if (!state) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  BrushInfo brush;
  PenInfo pen;
  bool hasPen = penInfo(state->attributes.pen, &pen) && !pen.hollow;
  int inset = hasPen ? std::max(1, pen.width) : 0;
  if (brushInfo(state->attributes.brush, &brush) && !brush.hollow)
    fillLogical(*state, RECT{left + inset, top + inset, right - inset, bottom - inset}, brush.colour);
  if (hasPen) {
    fillLogical(*state, RECT{left, top, right, top + inset}, pen.colour);
    fillLogical(*state, RECT{left, bottom - inset, right, bottom}, pen.colour);
    fillLogical(*state, RECT{left, top + inset, left + inset, bottom - inset}, pen.colour);
    fillLogical(*state, RECT{right - inset, top + inset, right, bottom - inset}, pen.colour);
  }
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DcState* state = findDc(dc);
  if (!state) return FALSE;
  if (previous) *previous = state->attributes.position;
  state->attributes.position = POINT{x, y};
  return TRUE;
}

DWORD MoveTo(HDC dc, int x, int y) {
  POINT previous{0, 0};
  if (!MoveToEx(dc, x, y, &previous)) return 0;
  return static_cast<DWORD>(MAKELONG(previous.x, previous.y));
}

BOOL LineTo(HDC dc, int x, int y) {
  DcState* state = findDc(dc);
  if (!state) return FALSE;
  POINT from = state->attributes.position;
  drawLine(*state, from.x, from.y, x, y);
  state->attributes.position = POINT{x, y};
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  DcState* state = findDc(dc);
  if (!state) return static_cast<COLORREF>(-1);
  fillLogical(*state, RECT{x, y, x + 1, y + 1}, colour & 0xFFFFFF);
  return colour & 0xFFFFFF;
}
