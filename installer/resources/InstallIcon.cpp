#include <cstdint>

#include "framework/IconPixels.h"
#include "installer/resources/InstallerResources.h"

namespace resources {

namespace {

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

// A diskette seen from the front, its metal shutter at the top and a written label below, with
// a green arrow pointing down out of it onto the disk of the machine.
IconPixels drawIcon() {
  IconPixels p;
  p.fill(1, 1, 25, 25, DISK);
  p.fill(2, 2, 24, 3, DISK_LIGHT);
  p.frame(1, 1, 25, 25, OUTLINE);
  p.set(24, 1, 0);  // the cut corner of the diskette
  p.set(23, 2, OUTLINE);

  p.fill(7, 1, 19, 9, SHUTTER);
  p.frame(7, 1, 19, 9, OUTLINE);
  p.fill(14, 3, 17, 8, SHUTTER_SLOT);

  p.fill(4, 12, 22, 24, LABEL);
  p.frame(4, 12, 22, 24, OUTLINE);
  for (int row = 15; row <= 21; row += 3) p.fill(6, row, 20, row + 1, LABEL_LINE);

  // The arrow: a shaft and a head that widens row by row to its outline.
  p.fill(23, 12, 28, 22, ARROW);
  p.frame(22, 11, 29, 22, ARROW_DARK);
  for (int row = 0; row < 7; ++row) {
    int half = 6 - row;
    p.fill(25 - half, 21 + row, 26 + half, 22 + row, ARROW);
    p.set(25 - half, 21 + row, ARROW_DARK);
    p.set(25 + half, 21 + row, ARROW_DARK);
  }
  return p;
}

}  // namespace

const ICONTEMPLATE& installIcon() {
  static const IconPixels pixels = drawIcon();
  static const ICONTEMPLATE icon = pixels.iconTemplate();
  return icon;
}

}  // namespace resources
