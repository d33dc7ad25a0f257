#include "platform/gdi/IconDrawing.h"

#include <cairo.h>

#include "platform/gdi/DeviceContext.h"

namespace platform::gdi {

bool drawIconImage(HDC dc, int x, int y, const ICONTEMPLATE& image) {
  if (!image.pixels || image.width <= 0 || image.height <= 0) return false;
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
  cairo_set_source_surface(cr, source, x, y);
  cairo_rectangle(cr, x, y, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(source);
  return true;
}

}  // namespace platform::gdi
