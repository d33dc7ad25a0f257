// Typing into a single-line edit such as the file-name box: one iteration types a text of the
// given length key by key into an empty edit, each key laid out and painted as on a screen.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"

namespace {

void BM_TypeIntoAnEdit(benchmark::State& state) {
  bench::freshState();
  HWND edit = CreateWindow("Edit", "", WS_POPUP | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 10,
                           10, 220, 24, 0, 0, 0, nullptr);
  if (!edit) {
    state.SkipWithError("no edit control");
    return;
  }
  const auto length = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    SetWindowText(edit, "");
    for (size_t i = 0; i < length; ++i) {
      SendMessage(edit, WM_CHAR, static_cast<WPARAM>('a' + i % 26), 0);
      UpdateWindow(edit);
    }
  }
  if (static_cast<size_t>(GetWindowTextLength(edit)) != length) state.SkipWithError("characters were lost");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
  DestroyWindow(edit);
}
BENCHMARK(BM_TypeIntoAnEdit)
    ->ArgName("characters")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
