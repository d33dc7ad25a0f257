// The calculator syntax: a pocket calculator with immediate execution. Each operator completes
// the operation waiting for its right operand and becomes the new waiting one; no precedence.
#pragma once

#include "calculator/engine/Engine.h"

class CalculatorEngine : public Engine {
 public:
  using Engine::Engine;

  void handleKey(int16_t key) override;
  double operate(double x, int16_t key) override;
};
