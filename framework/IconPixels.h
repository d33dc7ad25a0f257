// A program's 32 by 32 icon drawn as it is built: filled rectangles, frames and single pixels on a
// transparent ground, kept as the pixels an ICONTEMPLATE points to. Colours are opaque
// (0xFFRRGGBB), so premultiplying changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "windows.h"

class IconPixels {
 public:
  static constexpr int SIZE = 32;

  // [left, right) by [top, bottom).
  void fill(int left, int top, int right, int bottom, uint32_t colour);
  // The one-pixel outline of that rectangle.
  void frame(int left, int top, int right, int bottom, uint32_t colour);
  // 0 makes the pixel transparent again.
  void set(int x, int y, uint32_t colour) { pixels_[static_cast<size_t>(y * SIZE + x)] = colour; }

  // Points into this object, which must outlive the template.
  ICONTEMPLATE iconTemplate() const { return {SIZE, SIZE, pixels_.data()}; }

 private:
  std::array<uint32_t, SIZE * SIZE> pixels_{};
};
