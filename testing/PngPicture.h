// A PNG file read back for a test of a picture: its size and the colour of any pixel, so a test
// samples what a person would see (a caption's colour, a button face, a selected line) instead of
// trusting that a file was written.
#pragma once

#include <string>

#include "windows.h"

typedef struct _cairo_surface cairo_surface_t;

class PngPicture {
 public:
  // An unreadable or malformed file gives a picture with no pixels (valid() false).
  explicit PngPicture(const std::string& path);
  ~PngPicture();
  PngPicture(const PngPicture&) = delete;
  PngPicture& operator=(const PngPicture&) = delete;

  bool valid() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The colour at (x, y); kOutside outside the picture.
  static constexpr COLORREF kOutside = 0xFFFFFFFF;
  COLORREF at(int x, int y) const;
  // How many pixels of the row y from x0 to x1 (not included) have colour.
  int countInRow(int y, int x0, int x1, COLORREF colour) const;

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};
