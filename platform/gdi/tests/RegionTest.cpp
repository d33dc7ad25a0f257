// Regions against a plain grid of pixels: every add, subtract and intersect must leave exactly
// the pixels the grid has, as disjoint rectangles.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "platform/gdi/Region.h"

namespace platform {
namespace {

// Runs the same random rectangles and operations on a Region and on an array of booleans, both
// empty at the start of a round, and compares every pixel after twelve steps. The seed is fixed,
// so a failing round can be repeated.
constexpr int size = 24;
using Grid = std::array<std::array<bool, size>, size>;

// op is 0 to add, 1 to subtract and 2 to intersect, the numbers the test's loop uses too.
void apply(Grid& grid, const RECT& r, int op) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (op == 0) grid[y][x] = grid[y][x] || inside;
      if (op == 1) grid[y][x] = grid[y][x] && !inside;
      if (op == 2) grid[y][x] = grid[y][x] && inside;
    }
}

TEST(RegionTest, AgreesWithAPixelGridThroughRandomOperations) {
  std::mt19937 random(20261220);
  // Both ends can come up, so a rectangle may reach the edge at 24, or be empty when two
  // coordinates are equal.
  std::uniform_int_distribution<int> coordinate(0, size);
  std::uniform_int_distribution<int> operation(0, 2);
  for (int round = 0; round < 200; ++round) {
    Region region;
    Grid grid{};
    for (int step = 0; step < 12; ++step) {
      int x1 = coordinate(random), x2 = coordinate(random), y1 = coordinate(random), y2 = coordinate(random);
      RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
      int op = operation(random);
      if (op == 0) region.add(r);
      if (op == 1) region.subtract(r);
      if (op == 2) region.intersect(r);
      apply(grid, r, op);
    }
    int covered = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(region.contains(POINT{x, y}), grid[y][x]) << "round " << round << " at " << x << "," << y;
        covered += grid[y][x];
      }
    int area = 0;
    for (const RECT& r : region.rects()) area += (r.right - r.left) * (r.bottom - r.top);
    // Overlapping rectangles would count a pixel twice, which contains() alone can't show.
    EXPECT_EQ(area, covered) << "the rectangles overlap in round " << round;
  }
}

}  // namespace
}  // namespace platform
