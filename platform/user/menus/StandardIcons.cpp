/*
 * Draws the system's icons in code. standardIcon turns an integer resource name into an id, and
 * make runs the matching drawing function on the first request, then keeps the pixels and the
 * ICONTEMPLATE pointing at them in a static map. Later requests return the same pointer, which
 * stays valid until the program ends.
 */
#include "platform/user/menus/StandardIcons.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace platform::menus {
namespace {

constexpr int kSize = 32;
using Pixels = std::array<uint32_t, kSize * kSize>;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kNavy = 0xFF000080;
constexpr uint32_t kGreen = 0xFF008000;

// Starts fully transparent (all pixels 0). set drops points outside the square, so shapes may run
// past the edges.
struct Canvas {
  Pixels pixels{};
  void set(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) pixels[static_cast<size_t>(y * kSize + x)] = colour;
  }
  void rect(int left, int top, int right, int bottom, uint32_t colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) set(x, y, colour);
  }
  // A filled disc with an outline, centred between pixels as a 32-pixel icon has it.
  void disc(double cx, double cy, double radius, uint32_t fill, uint32_t outline) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // 0.5 moves to the pixel's centre. For disc(16, 16, 15), pixel (1, 16) lies about 14.5
        // from the centre, more than 13.5, and becomes outline; pixel (0, 16) lies about 15.5 away
        // and stays as it was.
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= radius - 1.5)
          set(x, y, fill);
        else if (d <= radius)
          set(x, y, outline);
      }
  }
};

Pixels stop() {
  // A red octagon with a white rim and a white bar, the stop sign of the system's error boxes.
  Canvas c;
  for (int y = 1; y < 31; ++y)
    for (int x = 1; x < 31; ++x) {
      // Twice the distance from the centre at 15.5, which keeps it whole: x 1 and x 30 both give
      // 29. The limit of 44 on the sum cuts the corners, so column 1 is filled just for y 8 to 23.
      int dx = std::abs(2 * x - 31), dy = std::abs(2 * y - 31);
      int edge = dx + dy;
      if (dx <= 29 && dy <= 29 && edge <= 44)
        c.set(x, y, (dx >= 26 || dy >= 26 || edge >= 40) ? kBlack : kRed);
      if (dx <= 25 && dy <= 25 && edge <= 38 && (dx >= 22 || dy >= 22 || edge >= 34)) c.set(x, y, kWhite);
    }
  c.rect(8, 14, 24, 18, kWhite);
  return c.pixels;
}

Pixels question() {
  // A white speech balloon with a green question mark.
  Canvas c;
  c.disc(16, 14, 13, kWhite, kBlack);
  for (int i = 0; i < 5; ++i) {
    c.set(8 + i, 25 + i, kBlack);
    c.set(9 + i, 25 + i, kWhite);
    c.set(10 + i, 25 + i, kWhite);
  }
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double d = std::hypot(x + 0.5 - 16, y + 0.5 - 11);
      bool upperRing = d >= 3 && d <= 6 && !(y > 11 && x < 16);
      if (upperRing) c.set(x, y, kGreen);
    }
  c.rect(14, 16, 18, 20, kGreen);
  c.rect(14, 21, 18, 24, kGreen);
  return c.pixels;
}

Pixels exclamation() {
  // A yellow disc with a black exclamation mark.
  Canvas c;
  c.disc(16, 16, 15, kYellow, kBlack);
  c.rect(14, 6, 18, 20, kBlack);
  c.rect(14, 22, 18, 26, kBlack);
  return c.pixels;
}

Pixels information() {
  // A white balloon with a blue lower-case i.
  Canvas c;
  c.disc(16, 15, 14, kWhite, kBlack);
  c.rect(14, 6, 18, 10, kBlue);
  c.rect(12, 12, 18, 14, kBlue);
  c.rect(14, 14, 18, 23, kBlue);
  c.rect(12, 23, 20, 25, kBlue);
  return c.pixels;
}

Pixels application() {
  // A window: navy caption, white client, black frame.
  Canvas c;
  // The later rectangles leave the frame black, and row 10 as a line between caption and client.
  c.rect(2, 4, 30, 28, kBlack);
  c.rect(3, 5, 29, 10, kNavy);
  c.rect(3, 11, 29, 27, kWhite);
  return c.pixels;
}

struct Standard {
  Pixels pixels;
  ICONTEMPLATE icon;
};

const ICONTEMPLATE* make(int id) {
  static std::map<int, Standard> made;
  auto found = made.find(id);
  if (found != made.end()) return &found->second.icon;
  Pixels pixels;
  switch (id) {
    case 32512:
      pixels = application();
      break;
    case 32513:
      pixels = stop();
      break;
    case 32514:
      pixels = question();
      break;
    case 32515:
      pixels = exclamation();
      break;
    case 32516:
      pixels = information();
      break;
    default:
      // Leaves before made[id], which would insert an empty entry for the unknown id.
      return nullptr;
  }
  Standard& standard = made[id];
  standard.pixels = pixels;
  // Must point at the map's copy, as the local pixels end with the call. Entries of a std::map do
  // not move when others are added.
  standard.icon = ICONTEMPLATE{kSize, kSize, standard.pixels.data()};
  return &standard.icon;
}

}  // namespace

const ICONTEMPLATE* standardIcon(LPCSTR name) {
  // A text name is a real pointer, not an id.
  if (!IS_INTRESOURCE(name)) return nullptr;
  return make(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
}

}  // namespace platform::menus
