// Paste of long clipboard texts into the running calculator: every number goes onto the full
// tape (which drops its oldest line for each) through the list box, the loop then run to idle.
// Each size is ten times the last, so a linear paste takes ten times as long at each step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/RunningCalculator.h"
#include "calculator/shell/Commands.h"

namespace {

// The texts of a user's pastes: a spreadsheet's column, one long sum, numbers between blanks.
enum TextKind { COLUMN, SUM, BLANKS };

std::string textOf(int kind, size_t bytes) {
  const char* piece = kind == COLUMN ? "1234.56\r\n" : kind == SUM ? "1+" : "1 ";
  const size_t length = std::strlen(piece);
  std::string text;
  text.reserve(bytes + length);
  while (text.size() + length <= bytes) text += piece;
  return text;
}

bool putOnClipboard(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  if (!memory) return false;
  void* block = GlobalLock(memory);
  if (!block) return false;
  std::memcpy(block, text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  if (!OpenClipboard(0)) return false;
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_TEXT, memory) != 0;
  CloseClipboard();
  return placed;
}

// Arguments: the text's kind and its size in bytes.
void BM_Paste(benchmark::State& state) {
  bench::RunningCalculator calculator(8, menu_id::SYNTAX_CALCULATOR);
  const std::string text = textOf(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  if (!calculator.started() || !putOnClipboard(text)) {
    state.SkipWithError("the calculator did not start or the clipboard took no text");
    return;
  }
  for (auto _ : state) calculator.command(menu_id::PASTE);
  if (calculator.tapeLines() == 0) state.SkipWithError("the paste wrote nothing on the tape");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Paste)
    ->ArgNames({"text", "bytes"})
    ->ArgsProduct({{COLUMN, SUM, BLANKS}, {10000, 100000, 1000000, 10000000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
