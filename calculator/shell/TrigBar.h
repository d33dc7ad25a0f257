// The trigonometry bar: Sin, Cos, Tan, Pi and Ln as key buttons, and the angle mode and the
// Inv and Hyp modifiers as state of its own. The state works with the bar hidden, so the
// accelerators reach it without a dialog; the engine reads it directly.
#pragma once

#include <cstdint>

#include "calculator/shell/Bar.h"
#include "calculator/shell/Commands.h"

class TrigBar : public Bar {
 public:
  TrigBar();

  // Returns the inverse flag and clears it, with its check box.
  int16_t takeInverse();
  // which: 0 both modifiers, trig_key::INVERSE Inv only, trig_key::HYPERBOLIC Hyp only.
  void clearModifiers(int16_t which);

  LRESULT handleBarMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  int16_t flashButton(int16_t code) override;

  // Read directly by the trigonometric functions of the engine.
  int16_t hyperbolic = 0;
  int16_t inverse = 0;
  int16_t angleMode = trig_key::DEGREES;  // trig_key::DEGREES or trig_key::RADIANS

 protected:
  void afterCreate() override;
};
