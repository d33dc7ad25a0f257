/*
 * Decodes a PNG through cairo once, on construction, and answers every pixel question from that
 * surface until destruction.
 */
#include "testing/PngPicture.h"

#include <cairo.h>

#include <cstdint>

PngPicture::PngPicture(const std::string& path) {
  surface_ = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo hands back an error surface, not null; the size stays 0, so at() never
  // touches its data.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
  cairo_surface_flush(surface_);
  width_ = cairo_image_surface_get_width(surface_);
  height_ = cairo_image_surface_get_height(surface_);
}

PngPicture::~PngPicture() {
  if (surface_) cairo_surface_destroy(surface_);
}

COLORREF PngPicture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  // COLORREF keeps red lowest: pixel 0xFFFF8000 becomes 0x000080FF.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

int PngPicture::countInRow(int y, int x0, int x1, COLORREF colour) const {
  int count = 0;
  for (int x = x0; x < x1; ++x)
    if (at(x, y) == colour) ++count;
  return count;
}
