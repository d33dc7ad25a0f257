/*
 * Draws rectangles pixel by pixel through set, which does not check its coordinates, so bounds
 * must stay within 0 to SIZE.
 */
#include "framework/IconPixels.h"

void IconPixels::fill(int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) set(x, y, colour);
}

void IconPixels::frame(int left, int top, int right, int bottom, uint32_t colour) {
  fill(left, top, right, top + 1, colour);
  // The bound is exclusive: with bottom = 32 this paints row 31.
  fill(left, bottom - 1, right, bottom, colour);
  fill(left, top, left + 1, bottom, colour);
  fill(right - 1, top, right, bottom, colour);
}
