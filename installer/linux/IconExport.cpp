// Writes the calculator's icon, as its resources draw it, for the Linux desktop: a PNG of its
// 32 by 32 pixels and an SVG of the same drawing, one square per pixel run. A build tool; it
// shows nothing and is not installed.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "calculator/resources/CalculatorResources.h"

namespace {

// The colour of a premultiplied pixel as an SVG colour and its opacity.
std::string colourOf(uint32_t pixel, double* opacity) {
  const unsigned alpha = pixel >> 24;
  *opacity = alpha / 255.0;
  auto channel = [&](int shift) { return alpha ? ((pixel >> shift) & 0xFF) * 255 / alpha : 0; };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(16), channel(8), channel(0));
  return text;
}

bool writeSvg(const ICONTEMPLATE& icon, const char* path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width << "\" height=\"" << icon.height
      << "\" viewBox=\"0 0 " << icon.width << ' ' << icon.height << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width;) {
      const uint32_t pixel = icon.pixels[y * icon.width + x];
      int run = 1;
      while (x + run < icon.width && icon.pixels[y * icon.width + x + run] == pixel) ++run;
      if (pixel >> 24) {
        double opacity;
        const std::string colour = colourOf(pixel, &opacity);
        out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\" fill=\""
            << colour << '"';
        if (opacity < 1) out << " fill-opacity=\"" << opacity << '"';
        out << "/>\n";
      }
      x += run;
    }
  }
  out << "</svg>\n";
  return static_cast<bool>(out);
}

bool writePng(const ICONTEMPLATE& icon, const char* path) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < icon.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < icon.width; ++x) row[x] = icon.pixels[y * icon.width + x];
  }
  cairo_surface_mark_dirty(image);
  const bool written = cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICON.png ICON.svg\n", argv[0]);
    return 2;
  }
  const ICONTEMPLATE& icon = resources::applicationIcon();
  if (!writePng(icon, argv[1]) || !writeSvg(icon, argv[2])) {
    std::fprintf(stderr, "%s: could not write the icon files\n", argv[0]);
    return 1;
  }
  return 0;
}
