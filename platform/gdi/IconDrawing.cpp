#include "platform/gdi/IconDrawing.h"

#include <cairo.h>

#include "platform/gdi/DeviceContext.h"

namespace platform::gdi {

bool drawIconImage(HDC dc, int x, int y, const ICONTEMPLATE& image) {
  return drawIconImage(dc, x, y, image, image.width, image.height);
}

bool drawIconImage(HDC dc, int x, int y, const ICONTEMPLATE& image, int width, int height) {
  if (!image.pixels || image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return false;
  cairo_t* cr = cairoContext(dc);
  if (!cr) return false;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width);
  if (stride != image.width * 4) return false;
  // cairo reads the pixels without keeping them: the template outlives the drawing.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels)), CAIRO_FORMAT_ARGB32, image.width,
      image.height, stride);
  // The context already places logical (0,0) at the DC's origin.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(width) / image.width, static_cast<double>(height) / image.height);
  cairo_set_source_surface(cr, source, 0, 0);
  // A whole multiple keeps the drawing's pixels sharp, as an icon drawn for that size would be.
  bool whole = width % image.width == 0 && height % image.height == 0;
  cairo_pattern_set_filter(cairo_get_source(cr), whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(source);
  return true;
}

}  // namespace platform::gdi
