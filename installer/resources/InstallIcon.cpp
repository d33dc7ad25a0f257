#include <array>
#include <cstdint>

#include "installer/resources/InstallerResources.h"

namespace resources {

namespace {

constexpr int SIZE = 32;

// Opaque colours only, so premultiplying changes nothing; the background stays transparent.
constexpr uint32_t OUTLINE = 0xFF101018;
constexpr uint32_t DISK = 0xFF2C3E78;
constexpr uint32_t DISK_LIGHT = 0xFF4A5FA0;
constexpr uint32_t SHUTTER = 0xFFB8BCC4;
constexpr uint32_t SHUTTER_SLOT = 0xFF60646C;
constexpr uint32_t LABEL = 0xFFF8F8F0;
constexpr uint32_t LABEL_LINE = 0xFF8C8C96;
constexpr uint32_t ARROW = 0xFF28A040;
constexpr uint32_t ARROW_DARK = 0xFF106020;

using Pixels = std::array<uint32_t, SIZE * SIZE>;

void fill(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) p[y * SIZE + x] = colour;
}

void frame(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  fill(p, left, top, right, top + 1, colour);
  fill(p, left, bottom - 1, right, bottom, colour);
  fill(p, left, top, left + 1, bottom, colour);
  fill(p, right - 1, top, right, bottom, colour);
}

// A diskette seen from the front, its metal shutter at the top and a written label below, with
// a green arrow pointing down out of it onto the disk of the machine.
Pixels drawIcon() {
  Pixels p{};
  fill(p, 1, 1, 25, 25, DISK);
  fill(p, 2, 2, 24, 3, DISK_LIGHT);
  frame(p, 1, 1, 25, 25, OUTLINE);
  p[1 * SIZE + 24] = 0;  // the cut corner of the diskette
  p[2 * SIZE + 23] = OUTLINE;

  fill(p, 7, 1, 19, 9, SHUTTER);
  frame(p, 7, 1, 19, 9, OUTLINE);
  fill(p, 14, 3, 17, 8, SHUTTER_SLOT);

  fill(p, 4, 12, 22, 24, LABEL);
  frame(p, 4, 12, 22, 24, OUTLINE);
  for (int row = 15; row <= 21; row += 3) fill(p, 6, row, 20, row + 1, LABEL_LINE);

  // The arrow: a shaft and a head that widens row by row to its outline.
  fill(p, 23, 12, 28, 22, ARROW);
  frame(p, 22, 11, 29, 22, ARROW_DARK);
  for (int row = 0; row < 7; ++row) {
    int half = 6 - row;
    fill(p, 25 - half, 21 + row, 26 + half, 22 + row, ARROW);
    p[(21 + row) * SIZE + 25 - half] = ARROW_DARK;
    p[(21 + row) * SIZE + 25 + half] = ARROW_DARK;
  }
  return p;
}

}  // namespace

const ICONTEMPLATE& installIcon() {
  static const Pixels pixels = drawIcon();
  static const ICONTEMPLATE icon = {SIZE, SIZE, pixels.data()};
  return icon;
}

}  // namespace resources
