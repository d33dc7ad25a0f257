// The hooks of the scientific, finance and statistics functions. Until those functions are
// built, their keys are refused with a beep and leave the value as it was; the argument
// collector starts no function, so the finance keys and '^' reach the arithmetic step, which
// refuses them.
#include "calculator/engine/Engine.h"
#include "windows.h"

double Engine::scientificFunction(double x, int16_t) {
  MessageBeep(0);
  return x;
}

double Engine::tapeStatistic(int16_t) {
  MessageBeep(0);
  return entryValue();
}

double Engine::collectArguments(double x, int16_t) { return x; }
