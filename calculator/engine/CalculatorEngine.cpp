#include "calculator/engine/CalculatorEngine.h"

#include "calculator/engine/EngineState.h"
#include "windows.h"

void CalculatorEngine::handleKey(int16_t key) {
  switch (key) {
    case '+':
    case '-':
    case 'x':
    case '/':
    case '=':
      appendLine(entryValue(), key);
      showResult(applyFunction(entryValue(), key), 3);
      // The result goes on the tape as a total line.
      if (key == '=') appendLine(entryValue(), 'T');
      break;
    case 'D':
    case 'F':
    case 'I':
    case 'L':
    case 'P':
    case '^':
      appendLine(entryValue(), key);
      showResult(applyFunction(entryValue(), key), 1);
      break;
    case '%':
      showResult(applyFunction(entryValue(), '%'), 1);
      break;
    default:
      MessageBeep(0);
      break;
  }
}

double CalculatorEngine::operate(double x, int16_t key) {
  switch (key) {
    case 27:
      engine::pendingOp = '=';
      return 0.0;
    case '%':
    case 'D':
    case 'F':
    case 'I':
    case 'L':
    case 'P':
    case '^':
      return Engine::operate(x, key);
    case 's':
      return x;
    default: {
      const double r = Engine::operate(x, engine::pendingOp);
      engine::pendingOp = key;
      return r;
    }
  }
}
