#include <array>
#include <cstdint>

#include "calculator/resources/CalculatorResources.h"

namespace resources {

namespace {

constexpr int SIZE = 32;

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

// A small adding machine seen from the front, its paper tape rising out of the top with a
// few printed amounts and a red total.
Pixels drawIcon() {
  Pixels p{};
  fill(p, 10, 0, 22, 12, PAPER);
  frame(p, 10, 0, 22, 12, OUTLINE);
  for (int row = 2; row <= 6; row += 2) fill(p, 14, row, 20, row + 1, PRINT);
  fill(p, 12, 8, 20, 9, TOTAL_PRINT);

  fill(p, 2, 11, 30, 31, BODY);
  fill(p, 3, 12, 29, 14, BODY_LIGHT);
  frame(p, 2, 11, 30, 31, OUTLINE);
  p[11 * SIZE + 2] = p[11 * SIZE + 29] = p[30 * SIZE + 2] = p[30 * SIZE + 29] = 0;

  fill(p, 5, 14, 27, 19, DISPLAY);
  for (int x = 14; x < 25; x += 3) fill(p, x, 16, x + 2, 17, DIGITS);

  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      int left = 5 + col * 6;
      int top = 21 + row * 3;
      uint32_t face = (col == 3 && row == 2) ? TOTAL_KEY : KEY_FACE;
      fill(p, left, top, left + 4, top + 2, face);
    }
  }
  return p;
}

}  // namespace

const ICONTEMPLATE& applicationIcon() {
  static const Pixels pixels = drawIcon();
  static const ICONTEMPLATE icon = {SIZE, SIZE, pixels.data()};
  return icon;
}

}  // namespace resources
