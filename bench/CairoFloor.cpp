// sumora_bench_floor: the least an Xlib and cairo program must do to show what the calculator
// shows at its start: it maps one window of the calculator's size and, when the server exposes
// it, draws an entry line, tape lines and twenty labelled buttons with cairo's text in the
// calculator's face, presented once. What the calculator costs beyond this is its own. Runs
// until it is killed or its window is closed.
//
//   sumora_bench_floor [WIDTH HEIGHT]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int BUTTON_COLUMNS = 5;
constexpr int BUTTON_ROWS = 4;
constexpr int TAPE_LINES = 8;
const char* const BUTTON_LABELS[BUTTON_COLUMNS * BUTTON_ROWS] = {
    "7", "8", "9", "/", "C", "4", "5", "6", "x", "CE", "1", "2", "3", "-", "%", "0", ".", "=", "+", "T"};

void drawText(cairo_t* cr, double x, double y, const char* text) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text);
}

void drawButton(cairo_t* cr, double x, double y, double width, double height, const char* label) {
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x, y, width, 1);
  cairo_rectangle(cr, x, y, 1, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_rectangle(cr, x, y + height - 1, width, 1);
  cairo_rectangle(cr, x + width - 1, y, 1, height);
  cairo_fill(cr);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, label, &extents);
  cairo_set_source_rgb(cr, 0, 0, 0);
  drawText(cr, x + (width - extents.x_advance) / 2, y + height / 2 + 5, label);
}

void drawFrame(cairo_surface_t* target, int width, int height) {
  cairo_t* cr = cairo_create(target);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11.5);

  // The entry line.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 4, 4, width - 8, 22);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  drawText(cr, width - 60, 20, "0.00");

  // The tape.
  const double tapeTop = 30;
  const double lineHeight = 16;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 4, tapeTop, width - 8, lineHeight * TAPE_LINES + 4);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int line = 0; line < TAPE_LINES; ++line) {
    std::string text = std::to_string(123 + line) + ".45  +";
    drawText(cr, width - 90, tapeTop + lineHeight * (line + 1), text.c_str());
  }

  // The number pad.
  const double padTop = tapeTop + lineHeight * TAPE_LINES + 12;
  const double buttonWidth = (width - 8) / static_cast<double>(BUTTON_COLUMNS);
  const double buttonHeight = (height - padTop - 4) / BUTTON_ROWS;
  for (int row = 0; row < BUTTON_ROWS; ++row) {
    for (int column = 0; column < BUTTON_COLUMNS; ++column) {
      drawButton(cr, 4 + column * buttonWidth, padTop + row * buttonHeight, buttonWidth - 2, buttonHeight - 2,
                 BUTTON_LABELS[row * BUTTON_COLUMNS + column]);
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 284;
  const int height = argc > 2 ? std::atoi(argv[2]) : 420;
  ::Display* x = XOpenDisplay(nullptr);
  if (!x || width <= 0 || height <= 0) {
    std::fprintf(stderr, "sumora_bench_floor: cannot open the X display, or a size is not positive\n");
    return 1;
  }
  const int screen = DefaultScreen(x);
  ::Window window = XCreateSimpleWindow(x, RootWindow(x, screen), 40, 40, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, 0, WhitePixel(x, screen));
  XStoreName(x, window, "Cairo floor");
  Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(x, window, &deleteWindow, 1);
  XSelectInput(x, window, ExposureMask | KeyPressMask | StructureNotifyMask);
  cairo_surface_t* target = cairo_xlib_surface_create(x, window, DefaultVisual(x, screen), width, height);
  XMapWindow(x, window);
  for (;;) {
    XEvent event;
    XNextEvent(x, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      drawFrame(target, width, height);
      XFlush(x);
    } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
      break;
    }
  }
  cairo_surface_destroy(target);
  XCloseDisplay(x);
  return 0;
}
