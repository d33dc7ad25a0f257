/*
 * Calculates immediately, from left to right: handleKey records the operand, then operate applies
 * the operator kept in engine::pendingOp and stores the new one. Percent and the function keys
 * bypass that exchange, so the waiting operator survives them.
 */
#include "calculator/engine/CalculatorEngine.h"

#include "calculator/engine/EngineState.h"
#include "calculator/shell/Commands.h"
#include "windows.h"

void CalculatorEngine::handleKey(int16_t key) {
  switch (key) {
    case '+':
    case '-':
    case 'x':
    case '/':
    case '=':
      appendLine(entryValue(), key);
      showResult(applyFunction(entryValue(), key), EntryState::OperatorDone);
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
      showResult(applyFunction(entryValue(), key), EntryState::ValueShown);
      break;
    case '%':
      showResult(applyFunction(entryValue(), '%'), EntryState::ValueShown);
      break;
    default:
      MessageBeep(0);
      break;
  }
}

double CalculatorEngine::operate(double x, int16_t key) {
  switch (key) {
    case key_code::CLEAR:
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
      // 2 + 3 x 4 = gives 20: after a clear pendingOp is '=', so 2 is stored, then 3 is added and
      // 5 is multiplied by 4.
      const double r = Engine::operate(x, engine::pendingOp);
      engine::pendingOp = key;
      return r;
    }
  }
}
