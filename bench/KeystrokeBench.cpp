// The real cost of a keystroke: the calculator's main window on the headless display, keys fed
// as a keyboard sends them and the message loop run until idle, so each key pays for the
// accelerator table, the engine, the entry line, the tape's list box and every repaint.
#include <benchmark/benchmark.h>

#include "bench/RunningCalculator.h"
#include "calculator/shell/Commands.h"
#include "calculator/tape/TapeState.h"

namespace {

// Fills the tape to its limit, so every line added from here on also drops the oldest.
bool fillTape(bench::RunningCalculator& calculator) {
  while (calculator.tapeLines() < tape::maxLines) calculator.type("1+");
  return calculator.listItems() == tape::maxLines;
}

// Arguments: the tape's visible lines (the default 8, and a tall tape of 40), the syntax, the
// number pad shown (1, as after installation) or hidden (0). One iteration is "123.45+": six keys
// that change the entry line and one that adds a line.
void BM_TypeAmountAndPlusFullTape(benchmark::State& state) {
  bench::RunningCalculator calculator(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                      Tape::AskAboutSaving, state.range(2) != 0);
  if (!calculator.started() || !fillTape(calculator)) {
    state.SkipWithError("the calculator did not start with a full tape");
    return;
  }
  for (auto _ : state) calculator.type("123.45+");
  if (calculator.listItems() != tape::maxLines) state.SkipWithError("the list box lost track of the tape");
  state.SetItemsProcessed(state.iterations() * 7);
  state.counters["list_items"] = calculator.listItems();
}
BENCHMARK(BM_TypeAmountAndPlusFullTape)
    ->ArgNames({"visible", "syntax", "numberpad"})
    ->ArgsProduct({{8, 40}, {261, 262, 263}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// The '+' alone on a full tape (the digits before it typed outside the timing): a tape line
// added, the oldest dropped, the list scrolled and repainted, the entry line rewritten.
void BM_PlusKeyFullTape(benchmark::State& state) {
  bench::RunningCalculator calculator(static_cast<int>(state.range(0)), 261);
  if (!calculator.started() || !fillTape(calculator)) {
    state.SkipWithError("the calculator did not start with a full tape");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    calculator.type("123.45");
    state.ResumeTiming();
    calculator.type("+");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlusKeyFullTape)->ArgName("visible")->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond);

// A digit alone: only the entry line changes, and the number pad's button flashes when the pad
// is shown. Arguments: the number pad shown (1) or hidden (0).
void BM_DigitKeyFullTape(benchmark::State& state) {
  bench::RunningCalculator calculator(8, 261, Tape::AskAboutSaving, state.range(0) != 0);
  if (!calculator.started() || !fillTape(calculator)) {
    state.SkipWithError("the calculator did not start with a full tape");
    return;
  }
  int typed = 0;
  for (auto _ : state) {
    calculator.type("7");
    if (++typed == 12) {
      // CE (the Delete key's character would be an accelerator): keep the entry short.
      state.PauseTiming();
      calculator.type("\x0c");
      typed = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DigitKeyFullTape)->ArgName("numberpad")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One bar button's flash alone (pressed look, focus to it, released, focus back), the share of a
// key that goes to the flash. Arguments: the button's key code, '7' on the number pad or 'm'
// ("Sum") on the statistics bar; the tape's visible lines (40 make the window reach below the
// bottom of the screen, where the number pad then lies).
void BM_FlashButton(benchmark::State& state) {
  bench::RunningCalculator calculator(static_cast<int>(state.range(1)), 261);
  if (!calculator.started()) {
    state.SkipWithError("the calculator did not start");
    return;
  }
  const auto code = static_cast<int16_t>(state.range(0));
  Bar& bar = code == 'm' ? calculator.window().statisticsBar()
                         : static_cast<Bar&>(calculator.window().numberPadBar());
  for (auto _ : state) {
    if (!bar.flashButton(code)) {
      state.SkipWithError("the bar has no such button");
      break;
    }
    calculator.pump();
  }
}
BENCHMARK(BM_FlashButton)
    ->ArgNames({"key", "visible"})
    ->ArgsProduct({{'7', 'm'}, {8, 40}})
    ->Unit(benchmark::kMicrosecond);

// Arguments: tape lines before the '+' (how the cost grows with the list box's item count;
// flat is right, since a key touches one line). The tape is cleared and refilled outside the
// timing every ten keys, so the count stays within ten lines above the argument.
void BM_PlusKeyByTapeLength(benchmark::State& state) {
  bench::RunningCalculator calculator(8, 262, Tape::IgnoreTape);
  if (!calculator.started()) {
    state.SkipWithError("the calculator did not start");
    return;
  }
  const int wanted = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (calculator.tapeLines() < wanted || calculator.tapeLines() >= wanted + 10) {
      calculator.command(menu_id::FILE_CLEAR);
      while (calculator.tapeLines() < wanted) calculator.type("1+");
    }
    calculator.type("123.45");
    state.ResumeTiming();
    calculator.type("+");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlusKeyByTapeLength)
    ->ArgName("lines")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(140)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
