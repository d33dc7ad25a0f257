// The real cost of a keystroke: the calculator's main window on the headless display, keys fed
// as a keyboard sends them and the message loop run until idle, so each key pays for the
// accelerator table, the engine, the entry line, the tape's list box and every repaint.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "calculator/resources/CalculatorResources.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/CalculatorWindow.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeState.h"
#include "framework/StartValues.h"
#include "platform/kernel/Resources.h"

namespace {

constexpr HINSTANCE INSTANCE = 1;

class RunningCalculator {
 public:
  RunningCalculator(int visibleLines, int syntax, int exitStyle = Tape::AskAboutSaving)
      : display_(bench::freshState()) {
    platform::clearResources();
    startFramework(INSTANCE, 0);
    resources::registerCalculatorResources();
    writeSetting("HistLines", visibleLines);
    writeSetting("Syntax", syntax);
    writeSetting("Decimals", 2);
    writeSetting("Exit Style", exitStyle);
    window_ = std::make_unique<CalculatorWindow>();
    started_ = window_->createMainWindow() != 0;
    if (!started_) return;
    window_->layout(SW_SHOWNORMAL, 0);
    keys_ = LoadAccelerators(instanceHandle, "KEYS");
    bench::pumpUntilIdle(shell::mainWindow, keys_);
  }
  ~RunningCalculator() {
    window_.reset();
    UnregisterClass("Sumora", INSTANCE);
    shell::resetState();
  }
  RunningCalculator(const RunningCalculator&) = delete;
  RunningCalculator& operator=(const RunningCalculator&) = delete;

  bool started() const { return started_; }

  // Each character as one keystroke, the loop run to idle after each, as a user types.
  void type(const char* text) {
    for (const char* c = text; *c; ++c) {
      bench::feedTyped(display_, shell::mainWindow, *c);
      bench::pumpUntilIdle(shell::mainWindow, keys_);
    }
  }

  // A menu command sent as the menu sends it, the loop then run to idle.
  void command(UINT id) {
    SendMessage(shell::mainWindow, WM_COMMAND, id, 0);
    bench::pumpUntilIdle(shell::mainWindow, keys_);
  }

  int tapeLines() { return window_->tape().lines().count(); }
  int listItems() { return static_cast<int>(SendMessage(window_->tape().handle(), LB_GETCOUNT, 0, 0)); }
  std::string entry() {
    char text[400] = {};
    GetWindowText(window_->entryLine().textWindow(), text, sizeof text);
    return text;
  }

 private:
  static void writeSetting(const char* key, int value) {
    WritePrivateProfileString("Sumora", key, std::to_string(value).c_str(), "sumora.ini");
  }

  platform::HeadlessDisplay& display_;
  std::unique_ptr<CalculatorWindow> window_;
  HACCEL keys_ = 0;
  bool started_ = false;
};

// Fills the tape to its limit, so every line added from here on also drops the oldest.
bool fillTape(RunningCalculator& calculator) {
  while (calculator.tapeLines() < tape::maxLines) calculator.type("1+");
  return calculator.listItems() == tape::maxLines;
}

// Arguments: the tape's visible lines (the default 8, and a tall tape of 40), the syntax.
// One iteration is "123.45+": six keys that change the entry line and one that adds a line.
void BM_TypeAmountAndPlusFullTape(benchmark::State& state) {
  RunningCalculator calculator(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
    ->ArgNames({"visible", "syntax"})
    ->ArgsProduct({{8, 40}, {261, 262, 263}})
    ->Unit(benchmark::kMicrosecond);

// The '+' alone on a full tape (the digits before it typed outside the timing): a tape line
// added, the oldest dropped, the list scrolled and repainted, the entry line rewritten.
void BM_PlusKeyFullTape(benchmark::State& state) {
  RunningCalculator calculator(static_cast<int>(state.range(0)), 261);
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

// A digit alone: only the entry line changes.
void BM_DigitKeyFullTape(benchmark::State& state) {
  RunningCalculator calculator(8, 261);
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
BENCHMARK(BM_DigitKeyFullTape)->Unit(benchmark::kMicrosecond);

// Arguments: tape lines before the '+' (how the cost grows with the list box's item count;
// flat is right, since a key touches one line). The tape is cleared and refilled outside the
// timing every ten keys, so the count stays within ten lines above the argument.
void BM_PlusKeyByTapeLength(benchmark::State& state) {
  RunningCalculator calculator(8, 262, Tape::IgnoreTape);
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
BENCHMARK(BM_PlusKeyByTapeLength)->ArgName("lines")->Arg(10)->Arg(50)->Arg(100)->Arg(140)->Unit(benchmark::kMicrosecond);

}  // namespace
