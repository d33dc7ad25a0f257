// Invalidation and painting: update regions, WM_PAINT with BeginPaint/EndPaint, window DCs over
// the top-level window's image clipped to what of the window is visible (its children taken out,
// and the siblings above it for a WS_CLIPSIBLINGS window), and presenting what was drawn.
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {
namespace {

RECT windowRectIn(const Window& w, POINT topOrigin) {
  POINT at = windowOrigin(w);
  int x = at.x - topOrigin.x;
  int y = at.y - topOrigin.y;
  return RECT{x, y, x + (w.rect.right - w.rect.left), y + (w.rect.bottom - w.rect.top)};
}

RECT clientRectIn(const Window& w, POINT topOrigin) {
  RECT r = windowRectIn(w, topOrigin);
  return RECT{r.left + w.client.left, r.top + w.client.top, r.left + w.client.right, r.top + w.client.bottom};
}

// Only WS_CLIPSIBLINGS keeps a window off the siblings above it; without it, as in Windows 3.1,
// whichever of two overlapping siblings paints later shows in the overlap.
void subtractSiblingsAbove(const Window& w, Region& region, POINT topOrigin) {
  if (!(w.style & WS_CLIPSIBLINGS)) return;
  Window* parent = findWindow(w.parent);
  if (!parent) return;
  for (HWND sibling : parent->children) {
    if (sibling == w.handle) break;
    Window* s = findWindow(sibling);
    if (s && s->visibleFlag()) region.subtract(windowRectIn(*s, topOrigin));
  }
}

// The part of w that shows, in the top-level window's coordinates.
Region visibleRegion(const Window& w, bool wholeWindow, POINT topOrigin) {
  Region region(wholeWindow ? windowRectIn(w, topOrigin) : clientRectIn(w, topOrigin));
  for (HWND child : w.children) {
    Window* c = findWindow(child);
    if (c && c->visibleFlag()) region.subtract(windowRectIn(*c, topOrigin));
  }
  const Window* at = &w;
  while (at->isChild()) {
    subtractSiblingsAbove(*at, region, topOrigin);
    Window* parent = findWindow(at->parent);
    if (!parent) break;
    region.intersect(clientRectIn(*parent, topOrigin));
    at = parent;
  }
  return region;
}

gdi::DeviceSetup screenSetup() {
  gdi::DeviceSetup setup;
  int dpi = hasDisplay() ? currentDisplay().dotsPerInch() : 96;
  RECT screen = hasDisplay() ? currentDisplay().screenRect() : RECT{0, 0, 1024, 768};
  setup.dotsPerInchX = dpi;
  setup.dotsPerInchY = dpi;
  setup.width = screen.right - screen.left;
  setup.height = screen.bottom - screen.top;
  return setup;
}

void invalidateTree(Window& w, const RECT& areaInWindow) {
  RECT whole{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  RECT overlap;
  if (!IntersectRect(&overlap, &areaInWindow, &whole)) return;
  RECT client = w.client;
  RECT inClient;
  if (IntersectRect(&inClient, &overlap, &client)) {
    OffsetRect(&inClient, -client.left, -client.top);
    invalidateWindow(w, &inClient, true, false);
  }
  if (!EqualRect(&client, &whole)) w.frameDirty = true;
  for (HWND child : w.children) {
    Window* c = findWindow(child);
    if (!c || !c->visibleFlag()) continue;
    RECT inChild = overlap;
    OffsetRect(&inChild, -(client.left + c->rect.left), -(client.top + c->rect.top));
    invalidateTree(*c, inChild);
  }
}

HDC scratchDC() {
  cairo_surface_t* image = gdi::createImage(1, 1);
  HDC dc = gdi::createDeviceContext(image, screenSetup());
  gdi::releaseImage(image);
  return dc;
}

}  // namespace

void invalidateWindow(Window& w, const RECT* rect, bool erase, bool frame) {
  RECT client{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
  RECT area = client;
  if (rect && !IntersectRect(&area, rect, &client)) area = RECT{0, 0, 0, 0};
  if (!IsRectEmpty(&area)) {
    w.update.add(area);
    if (erase) w.erasePending = true;
  }
  if (frame) w.frameDirty = true;
}

void invalidateArea(HWND parent, const RECT& areaInParentClient) {
  Window* p = findWindow(parent);
  if (!p) return;
  RECT inWindow = areaInParentClient;
  OffsetRect(&inWindow, p->client.left, p->client.top);
  invalidateTree(*p, inWindow);
}

// A minimized window shows only its icon: neither its client area nor its children are drawn.
static bool showsAsIcon(const Window& w) {
  const Window* top = &w;
  while (top && top->isChild()) top = findWindow(top->parent);
  return top && top->minimized;
}

bool needsPaint(const Window& w) {
  return w.alive && !w.destroying && !showsAsIcon(w) && (!w.update.empty() || w.frameDirty) &&
         reallyVisible(w);
}

static HWND findIn(const Window& w, HWND filter) {
  if (needsPaint(w) && (!filter || w.handle == filter || isDescendant(filter, w.handle))) return w.handle;
  if (!w.visibleFlag()) return 0;
  for (HWND child : w.children)
    if (Window* c = findWindow(child))
      if (HWND found = findIn(*c, filter)) return found;
  return 0;
}

HWND findWindowToPaint(HWND filter) {
  for (HWND top : windowSystem().topLevels)
    if (Window* t = findWindow(top))
      if (HWND found = findIn(*t, filter)) return found;
  return 0;
}

void dropPaint(Window& w) {
  w.update.clear();
  w.erasePending = false;
  w.frameDirty = false;
}

void presentRect(Window& topLevel, const RECT& surfaceArea) {
  if (!hasDisplay() || !topLevel.image || IsRectEmpty(&surfaceArea)) return;
  currentDisplay().present(topLevel.handle, topLevel.image, surfaceArea);
}

namespace {

// Beyond this many pieces (a first frame has one for each control) the rectangle around them
// goes to the display as one.
constexpr size_t kMostPresentedPieces = 8;

void presentUnpresented(Window& topLevel) {
  if (topLevel.unpresented.empty()) return;
  Region pieces = std::move(topLevel.unpresented);
  topLevel.unpresented.clear();
  if (pieces.rects().size() > kMostPresentedPieces) {
    presentRect(topLevel, pieces.bounds());
    return;
  }
  for (const RECT& piece : pieces.rects()) presentRect(topLevel, piece);
}

}  // namespace

void presentDrawing() {
  if (!hasDisplay()) return;
  const std::vector<HWND> topLevels = windowSystem().topLevels;
  for (HWND top : topLevels)
    if (Window* t = findWindow(top)) presentUnpresented(*t);
  currentDisplay().flush();
}

void presentAll(HWND topLevel) {
  Window* w = findWindow(topLevel);
  if (!w || !w->image) return;
  presentRect(*w, RECT{0, 0, gdi::imageWidth(w->image), gdi::imageHeight(w->image)});
}

HDC makeDCAt(Window& w, bool wholeWindow, const Region* limit, const Window* originWindow,
             const Region* spared = nullptr);

HDC makeDC(Window& w, bool wholeWindow, const Region* limit) {
  return makeDCAt(w, wholeWindow, limit, nullptr);
}

// What the siblings of child and of its ancestors up to (not including) ancestor cover, in the
// top-level window's coordinates.
static Region siblingsAround(const Window& child, const Window& ancestor, POINT topOrigin) {
  Region covered;
  const Window* at = &child;
  while (at && at != &ancestor && at->isChild()) {
    Window* parent = findWindow(at->parent);
    if (!parent) break;
    for (HWND sibling : parent->children) {
      Window* s = findWindow(sibling);
      if (s && s != at && s->visibleFlag()) covered.add(windowRectIn(*s, topOrigin));
    }
    at = parent;
  }
  return covered;
}

// Before a child without a background brush of its own paints, the part of its parent under it
// is erased: such a child (a frame, a group box) shows its parent through, as it does in
// Windows, where the parent's painting reaches under its children. The siblings it overlaps
// keep what they show: a frame drawn again must not wipe the text inside it.
void eraseUnder(Window& child, const Region& update) {
  HWND handle = child.handle;
  Window* below = findWindow(child.parent);
  while (below) {
    HWND parent = below->handle;
    Window* again = findWindow(handle);
    if (!again) return;
    Window* top = topLevelWindow(*again);
    if (!top) return;
    Region spared = siblingsAround(*again, *below, windowOrigin(*top));
    HDC dc = makeDCAt(*again, false, &update, below, &spared);
    LRESULT erased = sendTo(parent, WM_ERASEBKGND, dc, 0);
    gdi::destroyDeviceContext(dc);
    below = findWindow(parent);
    if (erased || !below || !below->isChild() || below->windowClass->info.hbrBackground) return;
    below = findWindow(below->parent);
  }
}

HDC makeDCAt(Window& w, bool wholeWindow, const Region* limit, const Window* originWindow,
             const Region* spared) {
  Window* top = topLevelWindow(w);
  if (!top) return 0;
  ensureImage(*top);
  POINT topOrigin = windowOrigin(*top);
  RECT surface = surfaceRect(*top);
  Region region = visibleRegion(w, wholeWindow, topOrigin);
  if (top->minimized) region = &w == top && wholeWindow ? Region(windowRectIn(w, topOrigin)) : Region();
  if (spared)
    for (const RECT& r : spared->rects()) region.subtract(r);
  if (limit) {
    // The update region is in client coordinates.
    RECT client = clientRectIn(w, topOrigin);
    Region limited;
    for (RECT r : limit->rects()) {
      OffsetRect(&r, client.left, client.top);
      Region piece = region;
      piece.intersect(r);
      limited.add(piece);
    }
    region = limited;
  }
  region.intersect(surface);
  region.offset(-surface.left, -surface.top);
  RECT origin = originWindow ? clientRectIn(*originWindow, topOrigin)
                             : (wholeWindow ? windowRectIn(w, topOrigin) : clientRectIn(w, topOrigin));
  POINT dcOrigin{origin.left - surface.left, origin.top - surface.top};
  HDC dc = gdi::createDeviceContext(top->image, screenSetup(), dcOrigin, &region);
  HWND topHandle = top->handle;
  RECT dirty = region.bounds();
  // Collected, and presented once when the program next waits: a keystroke repaints several
  // controls (a bar button several times), which the display would otherwise send one by one.
  gdi::setReleaseHook(dc, [topHandle, dirty] {
    if (Window* t = findWindow(topHandle); t && !IsRectEmpty(&dirty)) t->unpresented.add(dirty);
  });
  return dc;
}

HDC getWindowDC(HWND window) {
  Window* w = findWindow(window);
  return w ? makeDC(*w, true, nullptr) : 0;
}

}  // namespace platform

using namespace platform;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (HWND top : windowSystem().topLevels)
      if (Window* t = findWindow(top)) {
        RECT whole{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top};
        invalidateTree(*t, whole);
      }
    return TRUE;
  }
  Window* w = findWindow(window);
  if (!w) return FALSE;
  invalidateWindow(*w, rect, erase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = findWindow(window);
  if (!w) return FALSE;
  if (!rect) {
    w->update.clear();
    w->erasePending = false;
  } else {
    w->update.subtract(*rect);
    if (w->update.empty()) w->erasePending = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
  Window* w = findWindow(window);
  if (!w) return FALSE;
  RECT bounds = w->update.bounds();
  if (rect) *rect = bounds;
  if (erase && w->erasePending && !w->update.empty()) {
    HDC dc = makeDC(*w, false, &w->update);
    w->erasePending = false;
    sendTo(window, WM_ERASEBKGND, dc, 0);
    ReleaseDC(window, dc);
  }
  return IsRectEmpty(&bounds) ? FALSE : TRUE;
}

static void updateTree(HWND window) {
  Window* w = findWindow(window);
  if (!w) return;
  if (needsPaint(*w)) sendTo(window, WM_PAINT, 0, 0);
  w = findWindow(window);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) updateTree(child);
}

// What UpdateWindow paints is on the screen when it returns, as a program that runs no message
// loop meanwhile (a copy showing its progress, a button's pressed look) relies on.
BOOL UpdateWindow(HWND window) {
  if (!findWindow(window)) return FALSE;
  updateTree(window);
  presentDrawing();
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  std::shared_ptr<Window> held = holdWindow(window);
  if (!held || !paint) return 0;
  *paint = PAINTSTRUCT{};
  if (held->frameDirty) {
    held->frameDirty = false;
    sendTo(window, WM_NCPAINT, 1, 0);
    if (!held->alive) return 0;
  }
  Region region = held->update;
  bool erase = held->erasePending;
  held->update.clear();
  held->erasePending = false;
  held->paintedSinceDispatch = true;
  if (erase && held->isChild() && !held->windowClass->info.hbrBackground && !region.empty()) {
    eraseUnder(*held, region);
    if (!held->alive) return 0;
  }
  HDC dc = makeDC(*held, false, &region);
  paint->hdc = dc;
  paint->rcPaint = region.bounds();
  paint->fErase = FALSE;
  if (erase) {
    LRESULT erased = sendTo(window, WM_ERASEBKGND, dc, 0);
    paint->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  return gdi::destroyDeviceContext(paint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND window) {
  if (!window || window == windowSystem().desktop) return scratchDC();
  Window* w = findWindow(window);
  return w ? makeDC(*w, false, nullptr) : 0;
}

int ReleaseDC(HWND window, HDC dc) {
  (void)window;
  return gdi::destroyDeviceContext(dc) ? 1 : 0;
}
