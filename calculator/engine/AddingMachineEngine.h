// The adding-machine syntax: amounts first, then the operator; '+' and '-' post to a running
// total, '=' or 'T' prints and clears it, 'x', '/' and '%' work in a separate product register.
// Keeps no tape of its own: its lines go to the tape, which also decides how they are drawn.
#pragma once

#include "calculator/engine/Engine.h"

class AddingMachineEngine : public Engine {
 public:
  AddingMachineEngine(Tape& tape, MemoryBar& memory, EntryLine& entry, TrigBar& trig);

  void handleKey(int16_t key) override;
  double operate(double x, int16_t key) override;
  int16_t pasteLine(int16_t command, double x, const char* operatorText) override;
  int16_t replayLine(const TapeLine* line, double x, int16_t key) override;

  int16_t lastMulOp() const { return lastMulOp_; }

 private:
  void postKey(int16_t key);
  void totalKey();
  double productStep(double x, int16_t key);

  // The last key given to the product register: 0, 'x', '/', '=', '%', '+' or '-'.
  int16_t lastMulOp_ = 0;
};
