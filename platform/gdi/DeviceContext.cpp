/*
 * Keeps a table from HDC to DcState, each state pairing a cairo context with the attributes the
 * Windows drawing calls read and set. The platform's helpers and the Windows entry points alike
 * reach a state through findDc, and for an unknown handle they do nothing or return zero, FALSE or
 * an empty value. Solid fills take one of two routes: pixelTarget decides whether the image memory
 * can be written directly, and otherwise cairo draws the shape. A state lives from
 * createDeviceContext to destroyDeviceContext, which runs the release hook before it lets go of
 * the surface. The remaining functions make, copy and read the ARGB32 images such contexts draw
 * on.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/DcState.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/Handles.h"

namespace platform::gdi {
namespace {

// The map owns the states, and through unique_ptr their addresses stay put while other entries
// come and go. Being a local static, it is built on first use, whatever the order of static
// initialisation.
std::map<HDC, std::unique_ptr<DcState>>& contexts() {
  static std::map<HDC, std::unique_ptr<DcState>> all;
  return all;
}

// Released DC handles are handed out again, as Windows does: every paint takes a DC, and a
// fresh number each time would soon leave the range that 16-bit message fields can carry.
std::vector<HDC>& freeHandles() {
  static std::vector<HDC> free;
  return free;
}

// The handle released last is reused first; a new number is drawn only when none is waiting.
HDC takeHandle() {
  auto& free = freeHandles();
  if (free.empty()) return platform::newHandle();
  HDC handle = free.back();
  free.pop_back();
  return handle;
}

}  // namespace

// The pointer is borrowed from the table and ends with destroyDeviceContext, so it must not be
// kept across a call that may destroy the DC.
DcState* findDc(HDC dc) {
  auto& all = contexts();
  auto found = all.find(dc);
  return found == all.end() ? nullptr : found->second.get();
}

// Looked up from the attributes at each call, so a font changed by SelectObject or brought back by
// RestoreDC counts at once.
const FontFace& currentFace(const DcState& dc) {
  return faceFor(dc.attributes.font, dc.setup.dotsPerInchY, dc.setup.pixelAligned);
}

void setSourceColour(cairo_t* cr, COLORREF colour) {
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

// Tells whether dc's drawing can go straight to image memory, and fills target if so. It needs an
// ARGB32 image, a transform that only shifts by whole pixels, and a clip made of whole-pixel
// rectangles. On false, target may be half filled and must not be used. An empty clip still gives
// true, with no rectangles, so nothing is then painted.
bool pixelTarget(DcState& dc, PixelTarget* target) {
  cairo_surface_t* surface = cairo_get_target(dc.cr);
  // While a cairo group is open, drawing goes to the group's own surface, and writing to the
  // target's pixels would bypass it.
  if (cairo_get_group_target(dc.cr) != surface ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(dc.cr, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) ||
      m.y0 != std::floor(m.y0))
    return false;
  target->width = cairo_image_surface_get_width(surface);
  target->height = cairo_image_surface_get_height(surface);
  target->shift = POINT{static_cast<int>(m.x0), static_cast<int>(m.y0)};
  target->clip.clear();
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(dc.cr);
  bool exact = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; exact && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& c = list->rectangles[i];
    // cairo reports the clip in logical coordinates; adding the shift gives image coordinates.
    // With origin 5, a clip starting at logical -5 starts at image column 0.
    double left = c.x + m.x0, top = c.y + m.y0, right = left + c.width, bottom = top + c.height;
    if (left != std::floor(left) || top != std::floor(top) || right != std::floor(right) ||
        bottom != std::floor(bottom)) {
      exact = false;
      break;
    }
    // Trimming to the image keeps later writes within its memory; a rectangle lying wholly outside
    // becomes empty and is dropped.
    RECT r{std::max(0, static_cast<int>(left)), std::max(0, static_cast<int>(top)),
           std::min(target->width, static_cast<int>(right)),
           std::min(target->height, static_cast<int>(bottom))};
    if (r.right > r.left && r.bottom > r.top) target->clip.push_back(r);
  }
  cairo_rectangle_list_destroy(list);
  if (!exact) return false;
  // cairo must finish its pending drawing before its memory is touched directly; callers mark the
  // surface dirty after writing, so that cairo notices the change.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return false;
  target->image = surface;
  target->pixels = reinterpret_cast<uint32_t*>(data);
  // cairo's stride is in bytes, while rows here are stepped in 32-bit pixels.
  target->stride = cairo_image_surface_get_stride(surface) / 4;
  return true;
}

namespace {

// Sets the pixels of rect (logical coordinates) inside the clip to the opaque colour: what
// cairo's fill gives for a whole-pixel rectangle without antialiasing.
void fillPixels(PixelTarget& target, const RECT& rect, COLORREF colour) {
  // COLORREF holds red in its lowest byte and ARGB32 holds blue there, so the bytes swap places:
  // 0x0000FF, pure red, becomes 0xFFFF0000. With full alpha, the premultiplied value equals the
  // plain one.
  uint32_t value = 0xff000000u | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
                   GetBValue(colour);
  // Placed in wide integers: a rectangle reaching INT_MAX must not wrap round when shifted.
  long long left = static_cast<long long>(rect.left) + target.shift.x,
            top = static_cast<long long>(rect.top) + target.shift.y;
  long long right = static_cast<long long>(rect.right) + target.shift.x,
            bottom = static_cast<long long>(rect.bottom) + target.shift.y;
  for (const RECT& c : target.clip) {
    RECT part{static_cast<int>(std::max<long long>(left, c.left)),
              static_cast<int>(std::max<long long>(top, c.top)),
              static_cast<int>(std::min<long long>(right, c.right)),
              static_cast<int>(std::min<long long>(bottom, c.bottom))};
    // std::fill needs an ordered range. An empty height needs no such test, since the row loop
    // then does not run.
    if (part.right <= part.left) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      uint32_t* row = target.pixels + static_cast<size_t>(y) * target.stride;
      std::fill(row + part.left, row + part.right, value);
    }
  }
}

}  // namespace

void fillLogical(DcState& dc, const RECT& rect, COLORREF colour) {
  // cairo accepts negative widths and heights and would fill the mirrored rectangle, so reversed
  // ones are stopped here for both routes.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // A plain opaque rectangle is most of what controls paint; cairo's general fill costs many
  // times the few pixels of a bevel line, so on an image the pixels are set directly.
  PixelTarget target;
  if (pixelTarget(dc, &target)) {
    fillPixels(target, rect, colour);
    cairo_surface_mark_dirty(target.image);
    return;
  }
  setSourceColour(dc.cr, colour);
  cairo_rectangle(dc.cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(dc.cr);
}

// Returns 0 without a surface. The DC takes its own reference, so the caller still has to release
// the one it holds.
HDC createDeviceContext(cairo_surface_t* surface, const DeviceSetup& setup, POINT origin,
                        const Region* clip) {
  if (!surface) return 0;
  auto dc = std::make_unique<DcState>();
  dc->handle = takeHandle();
  dc->surface = cairo_surface_reference(surface);
  dc->cr = cairo_create(surface);
  dc->setup = setup;
  bool isImage = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
  if (isImage) {
    // Only images can supply a missing size; for other surfaces, such as PDF, the setup's width
    // and height stay as given.
    if (dc->setup.width <= 0) dc->setup.width = cairo_image_surface_get_width(surface);
    if (dc->setup.height <= 0) dc->setup.height = cairo_image_surface_get_height(surface);
  }
  dc->origin = origin;
  dc->clipBounds = RECT{0, 0, dc->setup.width, dc->setup.height};
  // The clip is in surface coordinates, so it must be applied before the translation below. A
  // region without rectangles leaves an empty path, and clipping to that shuts out all drawing.
  if (clip) {
    for (const RECT& r : clip->rects())
      cairo_rectangle(dc->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(dc->cr);
    dc->clipBounds = clip->bounds();
  }
  cairo_translate(dc->cr, origin.x, origin.y);
  cairo_set_line_width(dc->cr, 1.0);
  cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
  dc->attributes.brush = defaultBrush();
  dc->attributes.pen = defaultPen();
  dc->attributes.font = systemFont();
  // Copied out first, because dc is empty once it has moved into the table.
  HDC handle = dc->handle;
  contexts()[handle] = std::move(dc);
  return handle;
}

void setReleaseHook(HDC dc, std::function<void()> hook) {
  if (DcState* state = findDc(dc)) state->releaseHook = std::move(hook);
}

bool destroyDeviceContext(HDC dc) {
  auto& all = contexts();
  auto found = all.find(dc);
  if (found == all.end()) return false;
  // The state leaves the table before the hook runs, so the hook no longer finds this DC by its
  // handle, and may create or destroy other DCs without upsetting the iterator. A DC created in
  // the hook can even receive this same handle.
  std::unique_ptr<DcState> state = std::move(found->second);
  all.erase(found);
  freeHandles().push_back(dc);
  if (state->releaseHook) state->releaseHook();
  cairo_destroy(state->cr);
  cairo_surface_flush(state->surface);
  cairo_surface_destroy(state->surface);
  return true;
}

bool isDeviceContext(HDC dc) {
  return findDc(dc) != nullptr;
}

void fillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  if (DcState* state = findDc(dc)) fillLogical(*state, rect, colour);
}

void fillSolidRects(HDC dc, const std::vector<RECT>& rects, COLORREF colour) {
  DcState* state = findDc(dc);
  if (!state) return;
  PixelTarget target;
  if (pixelTarget(*state, &target)) {
    // The target is worked out once for the whole list, and the surface is marked dirty once at
    // the end.
    for (const RECT& r : rects)
      if (r.right > r.left && r.bottom > r.top) fillPixels(target, r, colour);
    cairo_surface_mark_dirty(target.image);
    return;
  }
  bool any = false;
  for (const RECT& r : rects) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    // All rectangles join one path and run the same way round, so under cairo's default winding
    // rule overlaps stay filled.
    cairo_rectangle(state->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    any = true;
  }
  if (!any) return;
  setSourceColour(state->cr, colour);
  cairo_fill(state->cr);
}

// The context is lent without a new reference; callers must not destroy it.
cairo_t* cairoContext(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->cr : nullptr;
}

cairo_surface_t* surfaceOf(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->surface : nullptr;
}

RECT clipBounds(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->clipBounds : RECT{0, 0, 0, 0};
}

POINT originOf(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->origin : POINT{0, 0};
}

HDC createRecordingDC(int width, int height) {
  cairo_surface_t* image = createImage(std::max(width, 1), std::max(height, 1));
  // The default setup has width and height 0, so the DC takes both from the image.
  HDC dc = createDeviceContext(image, DeviceSetup{});
  // Drops the creator's reference, leaving the DC as the image's owner; destroying the DC then
  // frees it.
  releaseImage(image);
  startRecording(dc);
  return dc;
}

void startRecording(HDC dc) {
  if (DcState* state = findDc(dc)) state->recording = true;
}

// Returns a copy, so later drawing or clearing does not alter what the caller holds.
std::vector<TextRun> recordedRuns(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->runs : std::vector<TextRun>{};
}

void clearRecordedRuns(HDC dc) {
  if (DcState* state = findDc(dc)) state->runs.clear();
}

cairo_surface_t* createImage(int width, int height) {
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return image;
}

cairo_surface_t* createTransparentImage(int width, int height) {
  // cairo's new images are cleared to transparent black.
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
}

// Packs the rows without gaps: pixel (x, y) lands at index y * width + x. A null image or another
// pixel format gives an empty vector.
std::vector<uint32_t> imagePixels(cairo_surface_t* image) {
  std::vector<uint32_t> pixels;
  if (!image || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) return pixels;
  cairo_surface_flush(image);
  int width = cairo_image_surface_get_width(image);
  int height = cairo_image_surface_get_height(image);
  int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    pixels.insert(pixels.end(), row, row + width);
  }
  return pixels;
}

void releaseImage(cairo_surface_t* image) {
  if (image) cairo_surface_destroy(image);
}

int imageWidth(cairo_surface_t* image) {
  return image ? cairo_image_surface_get_width(image) : 0;
}
int imageHeight(cairo_surface_t* image) {
  return image ? cairo_image_surface_get_height(image) : 0;
}

void copyImage(cairo_surface_t* from, cairo_surface_t* to) {
  if (!from || !to) return;
  cairo_t* cr = cairo_create(to);
  // SOURCE replaces the pixels, alpha included, where the default operator would blend transparent
  // parts over the old content. The rectangle keeps pixels of the target beyond the source's size
  // unchanged.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_rectangle(cr, 0, 0, imageWidth(from), imageHeight(from));
  cairo_fill(cr);
  cairo_destroy(cr);
}

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL DeleteDC(HDC dc) {
  return destroyDeviceContext(dc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
  DcState* state = findDc(dc);
  if (!state) return 0;
  const DeviceSetup& s = state->setup;
  switch (index) {
    case DRIVERVERSION:
      return 0x300;
    case TECHNOLOGY:
      return s.technology;
    case HORZSIZE:
      // Millimetres in whole numbers, 25.4 to the inch written as 254 / 10: 800 pixels at 96 dpi
      // give 203200 / 960 = 211, rounded down.
      return s.width * 254 / (s.dotsPerInchX * 10);
    case VERTSIZE:
      return s.height * 254 / (s.dotsPerInchY * 10);
    case HORZRES:
      return s.width;
    case VERTRES:
      return s.height;
    case BITSPIXEL:
      return s.bitsPerPixel;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // From 16 bits up the answer is -1, which also avoids shifting an int by 32; 8 bits give
      // 256.
      return s.bitsPerPixel >= 16 ? -1 : (1 << s.bitsPerPixel);
    case LOGPIXELSX:
      return s.dotsPerInchX;
    case LOGPIXELSY:
      return s.dotsPerInchY;
    default:
      return 0;
  }
}

// Pushes cairo's state, which holds the clip and transform, together with the attributes. The two
// stacks must stay equally deep for RestoreDC. The result is the new depth, so the first save is
// 1.
int SaveDC(HDC dc) {
  DcState* state = findDc(dc);
  if (!state) return 0;
  cairo_save(state->cr);
  state->saved.push_back(state->attributes);
  return static_cast<int>(state->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  DcState* state = findDc(dc);
  if (!state) return FALSE;
  int depth = static_cast<int>(state->saved.size());
  // With three saves, -1 means 3 and -2 means 2. Restoring to 2 undoes saves 3 and 2 and leaves
  // one; 0 is refused.
  int target = saved < 0 ? depth + saved + 1 : saved;  // -1 is the latest save
  if (target < 1 || target > depth) return FALSE;
  while (static_cast<int>(state->saved.size()) >= target) {
    state->attributes = state->saved.back();
    state->saved.pop_back();
    cairo_restore(state->cr);
  }
  return TRUE;
}

UINT SetTextAlign(HDC dc, UINT align) {
  DcState* state = findDc(dc);
  if (!state) return 0;
  UINT previous = state->attributes.textAlign;
  state->attributes.textAlign = align;
  return previous;
}

UINT GetTextAlign(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->attributes.textAlign : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  DcState* state = findDc(dc);
  if (!state) return 0;
  COLORREF previous = state->attributes.textColour;
  // Keeps the three colour bytes and drops the flag byte: 0x02000080 is stored as 0x000080.
  state->attributes.textColour = colour & 0xFFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->attributes.textColour : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  DcState* state = findDc(dc);
  if (!state) return 0;
  COLORREF previous = state->attributes.backgroundColour;
  state->attributes.backgroundColour = colour & 0xFFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->attributes.backgroundColour : 0;
}

int SetBkMode(HDC dc, int mode) {
  DcState* state = findDc(dc);
  // An unknown mode is refused with 0 and the current one stays.
  if (!state || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int previous = state->attributes.backgroundMode;
  state->attributes.backgroundMode = mode;
  return previous;
}

int GetBkMode(HDC dc) {
  DcState* state = findDc(dc);
  return state ? state->attributes.backgroundMode : 0;
}

// The object's kind picks the slot it replaces, and the handle returned is the one to select again
// afterwards. An object that is no font, pen or brush changes nothing and gives 0.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DcState* state = findDc(dc);
  if (!state) return 0;
  HGDIOBJ previous = 0;
  if (isFont(object)) {
    previous = state->attributes.font;
    state->attributes.font = object;
  } else if (isPen(object)) {
    previous = state->attributes.pen;
    state->attributes.pen = object;
  } else if (isBrush(object)) {
    previous = state->attributes.brush;
    state->attributes.brush = object;
  }
  return previous;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DcState* state = findDc(dc);
  if (!state) return 0;  // ERROR
  cairo_rectangle(state->cr, left, top, right - left, bottom - top);
  // cairo_clip intersects with the clip in force and clears the path, so the clip can only shrink
  // here; RestoreDC brings back a wider one saved earlier.
  cairo_clip(state->cr);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(state->cr, &x1, &y1, &x2, &y2);
  // NULLREGION 1, SIMPLEREGION 2, COMPLEXREGION 3.
  if (x2 <= x1 || y2 <= y1) return 1;
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(state->cr);
  // A clip that cairo cannot express as rectangles counts as complex, like one made of several.
  int kind = (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1) ? 2 : 3;
  cairo_rectangle_list_destroy(list);
  return kind;
}
