// Commands over a whole full tape in the running calculator: every line selected and summed,
// every line re-shown after a change of decimals, every line deleted. Each walks the 150 lines
// once; these show whether any of them walks them more often.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RunningCalculator.h"
#include "calculator/shell/Commands.h"
#include "calculator/tape/TapeState.h"

namespace {

bool fillTape(bench::RunningCalculator& calculator) {
  while (calculator.tapeLines() < tape::maxLines) calculator.type("1.5+");
  return calculator.listItems() == tape::maxLines;
}

// Select All, then the Sum key over the selection (the sum's line drops the oldest).
void BM_SelectAllAndSum(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR);
  if (!calculator.started() || !fillTape(calculator)) {
    state.SkipWithError("the calculator did not start with a full tape");
    return;
  }
  for (auto _ : state) {
    calculator.command(menu_id::SELECT_ALL);
    calculator.type("m");
  }
  if (calculator.listItems() != tape::maxLines) state.SkipWithError("the list box lost track of the tape");
  // 150 lines of 1.5 each.
  char entry[64] = "";
  GetWindowText(calculator.window().entryLine().textWindow(), entry, sizeof entry);
  if (std::string(entry) != "225.00") state.SkipWithError((std::string("the sum shows ") + entry).c_str());
  state.SetItemsProcessed(state.iterations() * tape::maxLines);
}
BENCHMARK(BM_SelectAllAndSum)->Unit(benchmark::kMicrosecond);

// Decimals 2 and 3 in turn: the entry line and every tape line get new text.
void BM_ChangeDecimalsFullTape(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR);
  if (!calculator.started() || !fillTape(calculator)) {
    state.SkipWithError("the calculator did not start with a full tape");
    return;
  }
  bool three = false;
  for (auto _ : state) {
    three = !three;
    calculator.command(three ? menu_id::DECIMALS_3 : menu_id::DECIMALS_2);
  }
  state.SetItemsProcessed(state.iterations() * tape::maxLines);
}
BENCHMARK(BM_ChangeDecimalsFullTape)->Unit(benchmark::kMicrosecond);

// Select All and Delete on a full tape; the tape is refilled outside the timing, which takes far
// longer than the deletion, so the iterations are fixed.
void BM_DeleteAllLines(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR);
  if (!calculator.started()) {
    state.SkipWithError("the calculator did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool full = fillTape(calculator);
    state.ResumeTiming();
    if (!full) {
      state.SkipWithError("the tape did not fill");
      break;
    }
    calculator.command(menu_id::SELECT_ALL);
    calculator.command(menu_id::DELETE_LINES);
    if (calculator.tapeLines() != 0) {
      state.SkipWithError("Delete left lines on the tape");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * tape::maxLines);
}
BENCHMARK(BM_DeleteAllLines)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
