/*
 * Turns adding-machine keys into postings, products and tape lines. handleKey records each amount
 * and passes it through applyFunction to operate, which keeps the running total in the inherited
 * accumulator_ and products in engine::productRegister. lastMulOp_ remembers the last key given to
 * that register, and entryState_ tells postKey which amount to post. Pasted and replayed lines
 * that need calculating go through the same keys.
 */
#include "calculator/engine/AddingMachineEngine.h"

#include <cmath>
#include <memory>

#include "calculator/engine/EngineState.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeLine.h"
#include "windows.h"

AddingMachineEngine::AddingMachineEngine(Tape& tape, MemoryBar& memory, EntryLine& entry, TrigBar& trig)
    : Engine(tape, memory, entry, trig) {}

void AddingMachineEngine::handleKey(int16_t key) {
  switch (key) {
    case '+':
    case '-':
      postKey(key);
      break;
    case 'x':
    case '/': {
      appendLine(entryValue(), key);
      const double r = applyFunction(entryValue(), key);
      engine::lastProduct = r;
      showResult(r, EntryState::ValueShown);
      break;
    }
    case '=':
      // Only a waiting 'x' or '/' makes '=' finish a product, as in 6 x 4 = for 24; otherwise it
      // totals the postings.
      if (lastMulOp_ == 'x' || lastMulOp_ == '/') {
        appendLine(entryValue(), '=');
        const double r = applyFunction(entryValue(), '=');
        engine::lastProduct = r;
        showResult(r, EntryState::ValueShown);
        appendLine(engine::lastProduct, 'T');
      } else {
        totalKey();
      }
      break;
    case 'T':
      totalKey();
      break;
    case '%': {
      appendLine(entryValue(), '%');
      // engine::lastProduct is not updated here, so after 200 x 15 % it is still 200 while the
      // entry shows 30. A following '+' needs that 200 to reach 230.
      const double r = applyFunction(entryValue(), '%');
      showResult(r, EntryState::PercentShown);
      appendLine(entryValue(), 'T');
      break;
    }
    case 'D':
    case 'F':
    case 'I':
    case 'L':
    case 'P':
    case '^':
      appendLine(entryValue(), key);
      showResult(applyFunction(entryValue(), key), EntryState::ValueShown);
      break;
    default:
      MessageBeep(0);
      break;
  }
}

// After 5 + 3 + the entry shows the total 8 in state OperatorDone, so another '+' posts
// engine::lastItem, 3, and gives 11 rather than 16.
void AddingMachineEngine::postKey(int16_t key) {
  if (entryState_ == EntryState::PercentShown) {
    // The percent add-on: the amount of the product with the percentage added or taken off.
    showResult(applyFunction(engine::lastProduct, key), EntryState::ValueShown);
    appendLine(entryValue(), key, '%', static_cast<char>(key));
    return;
  }
  // A newly typed or shown amount is posted; without one the last amount is posted again.
  if (entryState_ == EntryState::Typing || entryState_ == EntryState::ValueShown)
    engine::lastItem = entryValue();
  appendLine(engine::lastItem, key);
  showResult(applyFunction(engine::lastItem, key), EntryState::OperatorDone);
}

void AddingMachineEngine::totalKey() {
  const double r = applyFunction(entryValue(), 'T');
  // The total is shown first because its line takes the amount from the entry.
  showResult(r, EntryState::ValueShown);
  appendLine(entryValue(), 'T');
}

double AddingMachineEngine::operate(double x, int16_t key) {
  if (!engine::productRegister)
    engine::productRegister = std::make_unique<Number>(0.0, shell::currentUnit, 0);
  Number& product = *engine::productRegister;
  switch (key) {
    case key_code::CLEAR:
      lastMulOp_ = 0;
      product.set(0.0);
      return 0.0;
    case 'T': {
      const double total = accumulator_.value();
      accumulator_.set(0.0);
      return total;
    }
    case 's':
      return accumulator_.value();
    default:
      break;
  }
  x = collectArguments(x, key);
  if (functionState_ != 0) return x;
  switch (key) {
    case '%':
      x = x / 100.0f;
      [[fallthrough]];
    case 'x':
    case '/':
    case '=':
      return productStep(x, key);
    case '+':
    case '-':
      // After 200 x 15 % the product register holds 30 and x arrives as 200, so '+' gives 230 and
      // '-' gives 170. Replacing the '%' in lastMulOp_ sends the next posting to accumulator_
      // again.
      if (lastMulOp_ == '%') {
        if (key == '+') {
          product.add(x);
        } else {
          // The amount less the percentage: the register holds the percentage.
          const double percentage = product.value();
          product.set(x);
          product.subtract(percentage);
        }
        lastMulOp_ = key;
        return product.value();
      }
      return key == '+' ? accumulator_.add(x) : accumulator_.add(-x);
    default:
      MessageBeep(0);
      return 0.0;
  }
}

double AddingMachineEngine::productStep(double x, int16_t key) {
  Number& product = *engine::productRegister;
  // The waiting operation is applied now and the new key waits for the next amount: 6 x 4 / 2 =
  // passes through 6, 24 and 12. With neither waiting, x starts a new product.
  if (lastMulOp_ == '/') {
    product.divide(x);
  } else if (lastMulOp_ == 'x') {
    product.multiply(x);
  } else {
    product.set(x);
  }
  lastMulOp_ = key;
  return product.value();
}

int16_t AddingMachineEngine::pasteLine(int16_t command, double x, const char* operatorText) {
  if (!std::isfinite(x)) return 0;  // as Engine::pasteLine
  if (!operatorText || !operatorText[0]) operatorText = "+";
  const char first = operatorText[0];
  const auto key = static_cast<int16_t>(static_cast<unsigned char>(first));
  switch (command) {
    case 33:
    case 363:
      if ((first == '+' || first == '-') && operatorText[1] == '%') {
        appendLine(x, key, '%', first);  // a percent add-on line
      } else {
        appendLine(x, key);
      }
      return 1;
    case 364:
      return replayLine(nullptr, x, key);
    default:
      return 1;
  }
}

int16_t AddingMachineEngine::replayLine(const TapeLine* line, double x, int16_t key) {
  if (line) key = line->key;
  int16_t result;
  switch (key) {
    case '+':
    case '-':
      // After a percent result the key completes the add-on from the product, as when typed.
      if (entryState_ != EntryState::PercentShown) {
        // A percent add-on line holds its result, such as 230. Recalling it would end the
        // PercentShown state, and 230 would be added to the 30 in the product register.
        if (line) {
          recallLine(*line);
        } else {
          showResult(x, EntryState::ValueShown);
        }
      }
      result = pressKey(key);
      break;
    case 'T':
      // '=' and '%' made their own total lines, which their replay makes again.
      result = (engine::lastReplayedKey == '=' || engine::lastReplayedKey == '%') ? 1 : pressKey('T');
      break;
    default:
      result = Engine::replayLine(line, x, key);
      break;
  }
  engine::lastReplayedKey = key;
  return result;
}
