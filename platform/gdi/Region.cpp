/*
 * Does set arithmetic on pixels held as a list of rectangles that never overlap. Adding and
 * subtracting both rest on appendDifference, which splits a rectangle around another; add applies
 * it to the newcomer, subtract to what is already held. Neighbouring rectangles are not merged, so
 * the list may grow with use, and its order means nothing.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

namespace platform {
namespace {

bool isEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// Appends the parts of from that lie outside cut (at most four).
void appendDifference(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
  RECT overlap{std::max(from.left, cut.left), std::max(from.top, cut.top), std::min(from.right, cut.right),
               std::min(from.bottom, cut.bottom)};
  if (isEmpty(overlap)) {
    out.push_back(from);
    return;
  }
  // The strips above and below take the full width, those at the sides only the overlap's height,
  // so no two share a pixel. Cutting {2,3,5,6} from {0,0,10,10} leaves {0,0,10,3}, {0,6,10,10},
  // {0,3,2,6} and {5,3,10,6}.
  if (from.top < overlap.top) out.push_back(RECT{from.left, from.top, from.right, overlap.top});
  if (overlap.bottom < from.bottom) out.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
  if (from.left < overlap.left) out.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < from.right) out.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
}

}  // namespace

RECT Region::bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // Starts from a real rectangle, since starting from zeros would draw the origin into the bounds.
  RECT all = rects_.front();
  for (const RECT& r : rects_) {
    all.left = std::min(all.left, r.left);
    all.top = std::min(all.top, r.top);
    all.right = std::max(all.right, r.right);
    all.bottom = std::max(all.bottom, r.bottom);
  }
  return all;
}

void Region::add(const RECT& rect) {
  if (isEmpty(rect)) return;
  // Most often what is added is already in (a window invalidated again before it paints).
  for (const RECT& have : rects_)
    if (have.left <= rect.left && have.top <= rect.top && have.right >= rect.right &&
        have.bottom >= rect.bottom)
      return;
  // Keep the rectangles disjoint: add only what the region lacks.
  std::vector<RECT> pieces{rect};
  // Each held rectangle cuts the pieces left by those before it. With {0,0,10,10} held, adding
  // {5,0,15,10} appends only {10,0,15,10}.
  for (const RECT& have : rects_) {
    std::vector<RECT> rest;
    for (const RECT& piece : pieces) appendDifference(piece, have, rest);
    pieces.swap(rest);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::add(const Region& other) {
  // Adding a region to itself changes nothing: each rectangle is found already held, so add
  // returns before it inserts into the list being walked.
  for (const RECT& r : other.rects_) add(r);
}

void Region::subtract(const RECT& rect) {
  if (isEmpty(rect)) return;
  std::vector<RECT> rest;
  for (const RECT& have : rects_) appendDifference(have, rect, rest);
  rects_.swap(rest);
}

// Shrinking disjoint rectangles keeps them disjoint. An empty rect leaves the region empty,
// whereas subtract ignores one.
void Region::intersect(const RECT& rect) {
  std::vector<RECT> kept;
  for (const RECT& have : rects_) {
    RECT overlap{std::max(have.left, rect.left), std::max(have.top, rect.top),
                 std::min(have.right, rect.right), std::min(have.bottom, rect.bottom)};
    if (!isEmpty(overlap)) kept.push_back(overlap);
  }
  rects_.swap(kept);
}

void Region::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool Region::contains(POINT point) const {
  for (const RECT& r : rects_)
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return true;
  return false;
}

}  // namespace platform
