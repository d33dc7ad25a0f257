/*
 * Evaluates keys in postfix order on a linked stack of doubles. A key enters at handleKey;
 * operators go on to operatorKey, which picks the right operand and writes the tape line, while
 * operate pops the left operands and pushes the result. entryState_ and pushFailed_ together tell
 * whether the shown value also lies on the stack, so a change to push, pop or the entry state must
 * keep them in step, or an operand is used twice or lost.
 */
#include "calculator/engine/RpnEngine.h"

#include <cmath>
#include <new>

#include "calculator/engine/EngineState.h"
#include "calculator/engine/FinanceFunctions.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "windows.h"

namespace {
// entryState meaning that the value shown is also the top of the stack.
constexpr EntryState SHOWN_ON_STACK = EntryState::OperatorDone;
constexpr const char* STACK_FULL_MESSAGE = "Not Enough Memory for Another Stack Value!";
}  // namespace

RpnEngine::RpnEngine(Tape& tape, MemoryBar& memory, EntryLine& entry, TrigBar& trig)
    : Engine(tape, memory, entry, trig) {}

RpnEngine::~RpnEngine() {
  while (stackTop_ != &bottom_) pop();
}

// An override must allocate with plain new, because pop frees each node with delete.
RpnEngine::StackNode* RpnEngine::newNode(double value, StackNode* below) {
  return new (std::nothrow) StackNode{value, below};
}

bool RpnEngine::push(double value) {
  StackNode* node = newNode(value, stackTop_);
  if (!node) {
    MessageBeep(0);
    MessageBox(shell::mainWindow, STACK_FULL_MESSAGE, nullptr, MB_ICONEXCLAMATION);
    pushFailed_ = true;
    return false;
  }
  stackTop_ = node;
  pushFailed_ = false;
  return true;
}

double RpnEngine::pop() {
  const double value = stackTop_->value;
  if (stackTop_ != &bottom_) {
    StackNode* node = stackTop_;
    stackTop_ = node->below;
    delete node;
  }
  return value;
}

std::vector<double> RpnEngine::stack() const {
  std::vector<double> values;
  // The walk runs from the top down, so inserting each value at the front gives bottom-to-top
  // order.
  for (const StackNode* node = stackTop_; node != &bottom_; node = node->below)
    values.insert(values.begin(), node->value);
  return values;
}

void RpnEngine::handleKey(int16_t key) {
  switch (key) {
    case '%':
      // The percentage replaces only the shown value; as ValueShown it is read from the entry line
      // by the next operator, not popped.
      showResult(applyFunction(entryValue(), '%'), EntryState::ValueShown);
      break;
    case '+':
    case '-':
    case 'x':
    case '/':
    case '^':
    case 'D':
    case 'F':
    case 'I':
    case 'L':
    case 'P':
      operatorKey(key);
      break;
    case '=':
    case 'E':
      appendLine(entryValue(), '=', 'E', ' ');
      applyFunction(entryValue(), '=');
      entryState_ = SHOWN_ON_STACK;
      break;
    default:
      MessageBeep(0);
      break;
  }
}

void RpnEngine::operatorKey(int16_t key) {
  double operand;
  if (entryState_ == SHOWN_ON_STACK && !pushFailed_) {
    // The value shown is a copy of the top: the operator takes it from the stack.
    operand = pop();
    const bool arithmetic = key == '+' || key == '-' || key == 'x' || key == '/' || key == '^';
    // With 8 and 2 both entered, '-' has just popped 2, which Enter already recorded, so the line
    // takes the left operand 8, now on top. The financial keys and their like record the popped
    // value itself.
    appendLine(arithmetic ? top() : operand, key, 'E', static_cast<char>(key));
  } else {
    operand = entryValue();
    appendLine(operand, key);
  }
  const double r = applyFunction(operand, key);
  showResult(r, SHOWN_ON_STACK);
}

// For 8 Enter 2 '-', x is 2 and y is 8: '=' loads 8 into the base class's accumulator, '-' then
// gives 6, and 6 is pushed as the next left operand. '%' leaves the stack alone.
double RpnEngine::operate(double x, int16_t key) {
  switch (key) {
    case key_code::CLEAR:
      while (stackTop_ != &bottom_) pop();
      return 0.0;
    case '%':
      return x / 100.0f;
    case '+':
    case '-':
    case 'x':
    case '/': {
      const double y = pop();
      Engine::operate(y, '=');
      const double r = Engine::operate(x, key);
      push(r);
      return r;
    }
    case '^': {
      // The popped value is the base: 2 Enter 3 '^' gives 8.
      const double r = std::pow(pop(), x);
      push(r);
      return r;
    }
    case 'D':
    case 'F':
    case 'L':
    case 'P': {
      const double rate = pop();
      const double first = pop();
      const double r = finance::threeArgument(key, first, rate, x);
      push(r);
      return r;
    }
    case 'I': {
      // Values come off in reverse order of entry: first, rate and deposit were entered in that
      // order, and x came last.
      const double deposit = pop();
      const double rate = pop();
      const double first = pop();
      const double r = finance::inv(first, rate, deposit, x);
      push(r);
      return r;
    }
    case '=':
      push(x);
      return x;
    case 's':
      // The subtotal records the shown value and puts it on the stack as Enter does, so that
      // the next operator uses the value the user sees as its right operand.
      push(x);
      return x;
    default:
      MessageBeep(0);
      return 0.0;
  }
}

int16_t RpnEngine::pasteLine(int16_t command, double x, const char* operatorText) {
  if (!std::isfinite(x)) return 0;  // as Engine::pasteLine
  // Testing operatorText[0] first keeps the read of operatorText[1] inside an empty string. The
  // cast below keeps character codes above 127 from turning negative where char is signed.
  if (command == 33 && operatorText && operatorText[0] && operatorText[1] == 'E') {
    // A stack-operand line: its operator followed by 'E'.
    appendLine(x, static_cast<int16_t>(static_cast<unsigned char>(operatorText[0])), 'E', operatorText[0]);
    return 1;
  }
  return Engine::pasteLine(command, x, operatorText);
}
