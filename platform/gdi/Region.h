// A set of pixels as disjoint rectangles: what part of a window may be drawn (its visible area
// with children and siblings taken out) and what part needs painting. Plain integer geometry;
// does no drawing.
#pragma once

#include <vector>

#include "windows.h"

namespace platform {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect) { add(rect); }

  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT bounds() const;

  void add(const RECT& rect);
  void add(const Region& other);
  void subtract(const RECT& rect);
  void intersect(const RECT& rect);
  void offset(int dx, int dy);
  void clear() { rects_.clear(); }
  bool contains(POINT point) const;

 private:
  std::vector<RECT> rects_;
};

}  // namespace platform
