/*
 * Converts dialog units to pixels: a horizontal unit is a quarter of the base width, a vertical
 * one an eighth of the base height.
 */
#include "platform/user/dialogs/DialogClass.h"

namespace platform::dialogs {

RECT dialogRectToPixels(int x, int y, int cx, int cy) {
  LONG units = GetDialogBaseUnits();
  int baseX = LOWORD(units) ? LOWORD(units) : 8;
  int baseY = HIWORD(units) ? HIWORD(units) : 16;
  RECT rect;
  rect.left = x * baseX / 4;
  rect.top = y * baseY / 8;
  // The width is rounded apart from the left edge. With a base width of 7, x 1 and cx 1 give 1 + 1
  // = 2, while MapDialogRect maps a right edge of 2 to 14 / 4 = 3.
  rect.right = rect.left + cx * baseX / 4;
  rect.bottom = rect.top + cy * baseY / 8;
  return rect;
}

}  // namespace platform::dialogs

void MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect) return;
  // Each coordinate on its own, as a program that maps a rectangle expects.
  RECT origin = platform::dialogs::dialogRectToPixels(rect->left, rect->top, 0, 0);
  RECT corner = platform::dialogs::dialogRectToPixels(rect->right, rect->bottom, 0, 0);
  *rect = RECT{origin.left, origin.top, corner.left, corner.top};
}
