#include <cstdint>

#include "calculator/resources/CalculatorResources.h"
#include "framework/IconPixels.h"

namespace resources {

namespace {

// Opaque colours only, so premultiplying changes nothing; the background stays transparent.
constexpr uint32_t OUTLINE = 0xFF202020;
constexpr uint32_t PAPER = 0xFFFFFFF4;
constexpr uint32_t PRINT = 0xFF5A5A64;
constexpr uint32_t TOTAL_PRINT = 0xFFC02020;
constexpr uint32_t BODY = 0xFF8C96A0;
constexpr uint32_t BODY_LIGHT = 0xFFB4BEC8;
constexpr uint32_t DISPLAY = 0xFF1E4632;
constexpr uint32_t DIGITS = 0xFF78DC8C;
constexpr uint32_t KEY_FACE = 0xFFF0F0F0;
constexpr uint32_t TOTAL_KEY = 0xFFD23C3C;

// A small adding machine seen from the front, its paper tape rising out of the top with a
// few printed amounts and a red total.
IconPixels drawIcon() {
  IconPixels p;
  p.fill(10, 0, 22, 12, PAPER);
  p.frame(10, 0, 22, 12, OUTLINE);
  for (int row = 2; row <= 6; row += 2) p.fill(14, row, 20, row + 1, PRINT);
  p.fill(12, 8, 20, 9, TOTAL_PRINT);

  p.fill(2, 11, 30, 31, BODY);
  p.fill(3, 12, 29, 14, BODY_LIGHT);
  p.frame(2, 11, 30, 31, OUTLINE);
  // Rounded corners.
  p.set(2, 11, 0);
  p.set(29, 11, 0);
  p.set(2, 30, 0);
  p.set(29, 30, 0);

  p.fill(5, 14, 27, 19, DISPLAY);
  for (int x = 14; x < 25; x += 3) p.fill(x, 16, x + 2, 17, DIGITS);

  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      int left = 5 + col * 6;
      int top = 21 + row * 3;
      uint32_t face = (col == 3 && row == 2) ? TOTAL_KEY : KEY_FACE;
      p.fill(left, top, left + 4, top + 2, face);
    }
  }
  return p;
}

}  // namespace

const ICONTEMPLATE& applicationIcon() {
  static const IconPixels pixels = drawIcon();
  static const ICONTEMPLATE icon = pixels.iconTemplate();
  return icon;
}

}  // namespace resources
