/*
 * Replaces a real screen by keeping, for each window handle, the last reported state and a private
 * copy of the last presented image. Input takes a separate path: the feed functions queue
 * closures, and pumpEvents runs them against the DisplayEvents it is given. When nothing is
 * queued, pumpEvents moves the clock or reports the end of input instead of sleeping. Screenshots
 * read the stored images back, either one window's or the visible ones composed over the desktop
 * colour.
 */
#include "platform/display/headless/HeadlessDisplay.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/display/DumpOnSignal.h"
#include "platform/kernel/AtomicFile.h"

namespace platform {
namespace {

RECT screenFromEnvironment() {
  int width = 1024;
  int height = 768;
  if (const char* size = std::getenv("SUMORA_SCREEN")) {
    int w = 0;
    int h = 0;
    char extra = 0;
    // The %c catches trailing text: "800x600x" converts three items instead of two and is refused.
    // Width and height are taken together or not at all, so a bad value leaves the full default
    // size.
    if (std::sscanf(size, "%dx%d%c", &w, &h, &extra) == 2 && w >= 320 && h >= 200 && w <= 16384 &&
        h <= 16384) {
      width = w;
      height = h;
    }
  }
  return RECT{0, 0, width, height};
}

int defaultButtonOf(UINT style) {
  int button = 0;
  switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON2:
      button = 1;
      break;
    case MB_DEFBUTTON3:
      button = 2;
      break;
    default:
      break;
  }
  // Rows follow the numeric order of the MB_ types, which index them. Types with fewer than three
  // buttons repeat the first answer in the spare columns, so MB_YESNO with MB_DEFBUTTON3 gives
  // IDYES.
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},            // MB_OK
      {IDOK, IDCANCEL, IDOK},        // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
      {IDYES, IDNO, IDYES},          // MB_YESNO
      {IDRETRY, IDCANCEL, IDRETRY},  // MB_RETRYCANCEL
  };
  UINT type = style & MB_TYPEMASK;
  // A type beyond the last row would index past the table.
  if (type > MB_RETRYCANCEL) return IDOK;
  return buttons[type][button];
}

}  // namespace

std::unique_ptr<Display> createHeadlessDisplay(const std::string& argument, std::string* error) {
  return std::make_unique<HeadlessDisplay>();
}

int HeadlessDisplay::defaultAnswer(UINT style) {
  return defaultButtonOf(style);
}

HeadlessDisplay::HeadlessDisplay(int dotsPerInch) : dpi_(dotsPerInch > 0 ? dotsPerInch : 96) {
  screen_ = screenFromEnvironment();
  dumpOnSignal().install();
}

HeadlessDisplay::~HeadlessDisplay() {
  for (auto& [handle, shown] : windows_)
    if (shown.image) cairo_surface_destroy(shown.image);
}

FrameMetrics HeadlessDisplay::frameMetrics() const {
  FrameMetrics metrics;
  metrics.captionHeight = scaled(20);
  metrics.frameWidth = scaled(4);
  metrics.dialogFrame = scaled(4);
  // Integer division can lose the line: at 72 dots per inch 1 * 72 / 96 is 0, so the border is
  // held at 1.
  metrics.border = scaled(1) > 0 ? scaled(1) : 1;
  return metrics;
}

void HeadlessDisplay::windowCreated(const TopLevelWindow& window) {
  windows_[window.handle].info = window;
}

void HeadlessDisplay::windowChanged(const TopLevelWindow& window) {
  // Only the info is replaced; the last image stays until the next present. A handle not seen
  // before gets an entry without an image.
  windows_[window.handle].info = window;
}

void HeadlessDisplay::windowDestroyed(HWND window) {
  auto found = windows_.find(window);
  if (found == windows_.end()) return;
  if (found->second.image) cairo_surface_destroy(found->second.image);
  windows_.erase(found);
  if (activeWindow_ == window) activeWindow_ = 0;
}

void HeadlessDisplay::present(HWND window, cairo_surface_t* image, const RECT& dirty) {
  auto found = windows_.find(window);
  if (found == windows_.end() || !image) return;
  Shown& shown = found->second;
  int width = cairo_image_surface_get_width(image);
  int height = cairo_image_surface_get_height(image);
  // A new or resized copy holds no earlier pixels, so it takes the whole image and dirty is
  // ignored. With an unchanged size only the dirty rectangle is copied.
  bool fresh = !shown.image || cairo_image_surface_get_width(shown.image) != width ||
               cairo_image_surface_get_height(shown.image) != height;
  if (fresh) {
    if (shown.image) cairo_surface_destroy(shown.image);
    shown.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  cairo_t* cr = cairo_create(shown.image);
  if (!fresh) {
    cairo_rectangle(cr, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
    cairo_clip(cr);
  }
  // SOURCE replaces the old pixels, alpha included; the default operator would blend translucent
  // ones with what was there before.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

bool HeadlessDisplay::pumpEvents(DisplayEvents& events, int timeoutMs) {
  dumpOnSignal().serviceRequest();
  if (!pending_.empty()) {
    // Deliver only what was fed before this call: a handler may feed more.
    std::deque<std::function<void(DisplayEvents&)>> batch;
    batch.swap(pending_);
    for (auto& deliver : batch) deliver(events);
    return true;
  }
  if (timeoutMs == 0) return true;
  if (timeoutMs > 0) {
    // A wait of 250 moves a clock standing at 1000000 to 1000250. This is reached only with
    // nothing queued, so delivering input takes no time.
    clock_ += static_cast<DWORD>(timeoutMs);
    return true;
  }
  return false;
}

bool HeadlessDisplay::answerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, int* answer) {
  int chosen = defaultAnswer(style);
  if (!answers_.empty()) {
    chosen = answers_.front();
    answers_.pop_front();
  }
  // Null text or caption is recorded as an empty string, since a std::string cannot be built from
  // a null pointer.
  boxes_.push_back(RecordedMessageBox{owner, text ? text : "", caption ? caption : "", style, chosen});
  if (answer) *answer = chosen;
  return true;
}

void HeadlessDisplay::feedKey(HWND window, bool down, UINT virtualKey, bool altDown) {
  pending_.push_back([=](DisplayEvents& e) { e.keyEvent(window, down, virtualKey, altDown); });
}

void HeadlessDisplay::feedChar(HWND window, BYTE character, bool altDown) {
  pending_.push_back([=](DisplayEvents& e) { e.charEvent(window, character, altDown); });
}

void HeadlessDisplay::feedKeystroke(HWND window, UINT virtualKey, BYTE character, bool altDown) {
  feedKey(window, true, virtualKey, altDown);
  // The character goes between press and release, the order in which a real keystroke produces
  // them.
  if (character) feedChar(window, character, altDown);
  feedKey(window, false, virtualKey, altDown);
}

void HeadlessDisplay::feedMouse(HWND window, UINT message, POINT where, UINT keyState) {
  pending_.push_back([=](DisplayEvents& e) { e.mouseEvent(window, message, where, keyState); });
}

void HeadlessDisplay::feedClick(HWND window, POINT where) {
  feedMouse(window, WM_MOUSEMOVE, where, 0);
  // The button state describes the moment after the event: MK_LBUTTON is set on the press and
  // already gone on the release.
  feedMouse(window, WM_LBUTTONDOWN, where, MK_LBUTTON);
  feedMouse(window, WM_LBUTTONUP, where, 0);
}

void HeadlessDisplay::feedFocus(HWND window, bool gained) {
  pending_.push_back([=](DisplayEvents& e) { e.focusEvent(window, gained); });
}

void HeadlessDisplay::feedFrame(HWND window, const RECT& frame) {
  // The capture copies the rectangle itself although frame is a reference, so the caller's RECT
  // need not live until delivery.
  pending_.push_back([=](DisplayEvents& e) { e.frameEvent(window, frame); });
}

void HeadlessDisplay::feedClose(HWND window) {
  pending_.push_back([=](DisplayEvents& e) { e.closeEvent(window); });
}

const TopLevelWindow* HeadlessDisplay::window(HWND window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second.info;
}

// The surface still belongs to windows_: a present of another size or windowDestroyed releases it.
// A caller that keeps it longer must take its own reference.
cairo_surface_t* HeadlessDisplay::image(HWND window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.image;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* HeadlessDisplay::composeScreen() const {
  int width = screen_.right - screen_.left;
  int height = screen_.bottom - screen_.top;
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(screen);
  COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  cairo_set_source_rgb(cr, GetRValue(desktop) / 255.0, GetGValue(desktop) / 255.0,
                       GetBValue(desktop) / 255.0);
  cairo_paint(cr);
  // Back to front: the window manager's z-order, front first.
  std::vector<HWND> order;
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) order.push_back(w);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto found = windows_.find(*it);
    if (found == windows_.end() || !found->second.info.visible || !found->second.image) continue;
    const TopLevelWindow& info = found->second.info;
    // The surface position counts from the frame's corner: a frame at left 100 with a surface at
    // left 0 is drawn at x 100 when the screen starts at 0.
    cairo_set_source_surface(cr, found->second.image, info.frame.left + info.surface.left - screen_.left,
                             info.frame.top + info.surface.top - screen_.top);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  return screen;
}

bool HeadlessDisplay::saveScreenshot(HWND window, const std::string& path) const {
  cairo_surface_t* picture = nullptr;
  if (window == 0) {
    picture = composeScreen();
  } else {
    picture = image(window);
    if (!picture) return false;
    // composeScreen hands over a new surface while image only lends one. The extra reference lets
    // the single destroy below serve both cases without freeing the window's copy.
    cairo_surface_reference(picture);
  }
  // Put in place whole, and only over a regular file: a reader never sees half a picture.
  std::string png;
  const cairo_write_func_t append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  // The PNG is encoded in memory first, so an encoding failure returns false before the target
  // file is touched.
  bool saved = cairo_surface_write_to_png_stream(picture, append, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(picture);
  return saved && replaceFileAtomically(path, png);
}

}  // namespace platform
