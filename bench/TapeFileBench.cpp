// Tape files of up to 150 lines saved and loaded by the running calculator: Save writes the
// named file in place (replaced whole), Open goes through the file-name dialog, answered here
// with Enter on the proposed name, and refills the list box.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RunningCalculator.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeState.h"

namespace {

constexpr const char* TAPE_NAME = "C:\\WINDOWS\\BENCH.SR";

// Arguments: the tape's lines, a mix of amounts, totals and blank lines as typing makes them.
bool fillTape(bench::RunningCalculator& calculator, int lines) {
  static const char* const cycle[] = {"123.45+", "6.5x", "2=", "1000.1-"};
  for (int i = 0; calculator.tapeLines() < lines; ++i) calculator.type(cycle[i % 4]);
  return calculator.tapeLines() == lines;
}

void BM_SaveTape(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR);
  const int lines = static_cast<int>(state.range(0));
  if (!calculator.started() || !fillTape(calculator, lines)) {
    state.SkipWithError("the calculator did not start with the tape asked for");
    return;
  }
  Tape& tape = calculator.window().tape();
  tape.file().setName(TAPE_NAME);
  for (auto _ : state) {
    tape.file().setModified(true);
    if (tape.save() != 1) {
      state.SkipWithError("the tape was not saved");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SaveTape)->ArgName("lines")->Arg(10)->Arg(150)->Unit(benchmark::kMicrosecond);

// The Open dialog's answer: Enter (ok) or Esc on the name it proposes, fed once the dialog is up.
platform::HeadlessDisplay* answeringDisplay = nullptr;
bool answerOk = true;

void answerOpenDialog(HWND, UINT, UINT id, DWORD) {
  HWND dialog = GetActiveWindow();
  if (!dialog || dialog == shell::mainWindow || !GetDlgItem(dialog, 101)) return;
  KillTimer(0, id);
  if (answerOk)
    answeringDisplay->feedKeystroke(dialog, VK_RETURN, '\r');
  else
    answeringDisplay->feedKeystroke(dialog, VK_ESCAPE, 27);
}

void openTape(bench::RunningCalculator& calculator, bool ok) {
  answeringDisplay = &calculator.display();
  answerOk = ok;
  SetTimer(0, 0, 10, answerOpenDialog);
  calculator.window().tape().load();
}

// Arguments: lines in the file (the list box's refill grows with them).
void BM_LoadTapeThroughOpenDialog(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR, Tape::IgnoreTape);
  const int lines = static_cast<int>(state.range(0));
  if (!calculator.started() || !fillTape(calculator, lines)) {
    state.SkipWithError("the calculator did not start with the tape asked for");
    return;
  }
  Tape& tape = calculator.window().tape();
  tape.file().setName(TAPE_NAME);
  // An earlier benchmark's file of that name is overwritten after the question.
  if (tape.save() != 1) {
    state.SkipWithError("the tape was not saved");
    return;
  }
  calculator.display().clearMessageBoxes();
  for (auto _ : state) {
    openTape(calculator, true);
    if (calculator.tapeLines() != lines || calculator.listItems() != lines) {
      state.SkipWithError("the tape did not load whole");
      break;
    }
  }
  if (!calculator.display().messageBoxes().empty())
    state.SkipWithError(
        ("a message box appeared: " + calculator.display().messageBoxes().front().text).c_str());
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_LoadTapeThroughOpenDialog)
    ->ArgName("lines")
    ->Arg(10)
    ->Arg(50)
    ->Arg(150)
    ->Unit(benchmark::kMicrosecond);

// The Open dialog shown and cancelled with the same tape: what the dialog alone costs, to take
// from the load above.
void BM_OpenDialogCancelled(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR, Tape::IgnoreTape);
  if (!calculator.started() || !fillTape(calculator, tape::maxLines)) {
    state.SkipWithError("the calculator did not start with a full tape");
    return;
  }
  calculator.window().tape().file().setName(TAPE_NAME);
  for (auto _ : state) openTape(calculator, false);
  if (calculator.tapeLines() != tape::maxLines) state.SkipWithError("the cancelled Open changed the tape");
}
BENCHMARK(BM_OpenDialogCancelled)->Unit(benchmark::kMicrosecond);

}  // namespace
