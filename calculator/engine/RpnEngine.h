// The RPN syntax: the entry line is the X register, Enter pushes it onto the operand stack and
// an operator takes its left operand from the stack. The stack never loses its bottom node
// (value 0), so popping an empty stack gives 0; it does no display of the stack itself.
#pragma once

#include <vector>

#include "calculator/engine/Engine.h"

class RpnEngine : public Engine {
 public:
  RpnEngine(Tape& tape, MemoryBar& memory, EntryLine& entry, TrigBar& trig);
  ~RpnEngine() override;

  void handleKey(int16_t key) override;
  double operate(double x, int16_t key) override;
  int16_t pasteLine(int16_t command, double x, const char* operatorText) override;

  // The stack from bottom to top, without the bottom node.
  std::vector<double> stack() const;

 protected:
  struct StackNode {
    double value;
    StackNode* below;
  };

  // A new node, or null when no memory is left; never throws.
  virtual StackNode* newNode(double value, StackNode* below);

 private:
  // Returns false when no memory was left for the value: the stack is then as it was, the user
  // has been told, and the value stays only in the entry line.
  bool push(double value);
  double pop();
  double top() const { return stackTop_->value; }
  void operatorKey(int16_t key);

  // The bottom node lives in the object, so the stack needs no memory to exist.
  StackNode bottom_{0.0, nullptr};
  StackNode* stackTop_ = &bottom_;
  // The last push failed: the value shown is not on the stack, so the next operator takes its
  // right operand from the entry line.
  bool pushFailed_ = false;
};
