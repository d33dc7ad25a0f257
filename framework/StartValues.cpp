/*
 * Holds the start values and converts dialog units with them; until startFramework has run, both
 * base units are 0 and so is every conversion.
 */
#include "framework/StartValues.h"

HINSTANCE instanceHandle = 0;
HINSTANCE previousInstance = 0;
WORD baseX = 0;
WORD baseY = 0;

void startFramework(HINSTANCE instance, HINSTANCE previous) {
  instanceHandle = instance;
  previousInstance = previous;
  LONG units = GetDialogBaseUnits();
  baseX = LOWORD(units);
  baseY = HIWORD(units);
}

WORD dialogUnits(int v, int divisor) {
  if (divisor == 0) return 0;
  WORD base = divisor == 4 ? baseX : baseY;
  // With a base of 8 and a divisor of 4, v = 10 gives 80 and then 20; v = 9000 gives 72000, cut to
  // 6464, and then 1616.
  auto product = static_cast<WORD>(static_cast<unsigned>(v) * base);
  return static_cast<WORD>(product / static_cast<WORD>(divisor));
}

WORD dialogX(int v) {
  return dialogUnits(v, 4);
}

WORD dialogY(int v) {
  return dialogUnits(v, 8);
}
