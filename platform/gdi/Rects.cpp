// The RECT helpers. Empty means no area: right <= left or bottom <= top.
#include <algorithm>

#include "windows.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
  return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* destination, const RECT* source) {
  if (!destination || !source) return FALSE;
  *destination = *source;
  return TRUE;
}

// Negative amounts shrink the rectangle, and the edges may cross: {0,0,10,10} by -6 becomes
// {6,6,4,4}, which IsRectEmpty counts as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b) {
  if (!destination || !a || !b) return FALSE;
  // The overlap is built apart from destination, which may therefore be a or b itself. Rectangles
  // that only touch do not meet: {0,0,10,10} and {10,0,20,10} give left = right = 10, hence empty.
  RECT overlap{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
               std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&overlap)) {
    SetRectEmpty(destination);
    return FALSE;
  }
  *destination = overlap;
  return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b) {
  if (!destination || !a || !b) return FALSE;
  bool aEmpty = IsRectEmpty(a);
  bool bEmpty = IsRectEmpty(b);
  if (aEmpty && bEmpty) {
    SetRectEmpty(destination);
    return FALSE;
  }
  // An empty rectangle is left out of the union, so {0,0,0,0} does not stretch the result to the
  // origin.
  if (aEmpty)
    *destination = *b;
  else if (bEmpty)
    *destination = *a;
  else
    *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
  return TRUE;
}

// The right and bottom edges lie outside: {0,0,10,10} holds (9,9) but not (10,9).
BOOL PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

// Compares edges, not areas, so two empty rectangles with different edges are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
