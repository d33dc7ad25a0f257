// A keystroke's road without windows: the engine of each syntax with the real entry line, tape
// and bars, none of them showing a window. The tape fills to its limit in the first iterations,
// so the steady state also drops the oldest line on every line added.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/BenchSupport.h"
#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/RpnEngine.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/MemoryBar.h"
#include "calculator/shell/ShellState.h"
#include "calculator/shell/TrigBar.h"
#include "calculator/tape/Tape.h"

namespace {

template <class SyntaxEngine>
struct WindowlessCalculator {
  explicit WindowlessCalculator(int16_t syntax) {
    bench::freshState();
    shell::decimals = 2;
    shell::syntax = syntax;
    engine = std::make_unique<SyntaxEngine>(tape, memory, entry, trig);
  }
  int16_t press(const char* keys) {
    int16_t result = 1;
    for (const char* key = keys; *key; ++key) result &= engine->pressKey(static_cast<unsigned char>(*key));
    return result;
  }

  EntryLine entry;
  Tape tape;
  MemoryBar memory;
  TrigBar trig;
  std::unique_ptr<SyntaxEngine> engine;
};

template <class SyntaxEngine>
void runCycle(benchmark::State& state, int16_t syntax, const char* prime, const char* cycle) {
  WindowlessCalculator<SyntaxEngine> calculator(syntax);
  calculator.press(prime);
  for (auto _ : state) {
    if (!calculator.press(cycle)) {
      state.SkipWithError("an arithmetic error interrupted the cycle");
      break;
    }
  }
  if (calculator.tape.lines().count() == 0) state.SkipWithError("the cycle added no tape line");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(cycle)));
  state.counters["tape_lines"] = calculator.tape.lines().count();
}

// Typing an amount and an operator: one tape line per cycle.
void BM_EngineCalculatorSyntax(benchmark::State& state) {
  runCycle<CalculatorEngine>(state, menu_id::SYNTAX_CALCULATOR, "", "123.45+");
}
BENCHMARK(BM_EngineCalculatorSyntax);

void BM_EngineAddingMachineSyntax(benchmark::State& state) {
  runCycle<AddingMachineEngine>(state, menu_id::SYNTAX_ADDING_MACHINE, "", "123.45+");
}
BENCHMARK(BM_EngineAddingMachineSyntax);

// Enter pushes, then an operator with a typed operand and one on the shown value: the stack
// keeps its depth from cycle to cycle.
void BM_EngineRpnSyntax(benchmark::State& state) {
  runCycle<RpnEngine>(state, menu_id::SYNTAX_RPN, "1=", "123.45=2++");
}
BENCHMARK(BM_EngineRpnSyntax);

// Results and totals: '=' adds the entry line and a total line, then a blank before the next.
void BM_EngineCalculatorTotals(benchmark::State& state) {
  runCycle<CalculatorEngine>(state, menu_id::SYNTAX_CALCULATOR, "", "12.5x4=");
}
BENCHMARK(BM_EngineCalculatorTotals);

// Digits alone, the entry cleared with CE every 12 keys so it stays short: no tape line.
void BM_EngineDigits(benchmark::State& state) {
  runCycle<CalculatorEngine>(state, menu_id::SYNTAX_CALCULATOR, "1+", "12345.678901\x0c");
}
BENCHMARK(BM_EngineDigits);

}  // namespace
