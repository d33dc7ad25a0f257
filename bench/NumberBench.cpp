// Number text: formatting in each unit and mode, parsing typed text, and the separators of
// localize; the work behind every entry-line update and every tape line drawn.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/BenchSupport.h"
#include "calculator/engine/Number.h"
#include "calculator/shell/ShellState.h"

namespace {

// One value for each unit, large enough to need separators or every time field.
double sampleValue(int16_t unit) {
  switch (unit) {
    case UNIT_SECONDS:
      return 93784.25;  // 1 day, 2 hours, 3 minutes, 4.25 seconds
    case UNIT_HOURS:
      return 49.5;
    case UNIT_YEARS:
      return 3.75;
    default:
      return -1234567.891;
  }
}

// Arguments: unit, mode (0 as needed, 1 fixed decimals), localized.
void BM_FormatText(benchmark::State& state) {
  bench::freshState();
  shell::decimals = 2;
  const auto unit = static_cast<int16_t>(state.range(0));
  const auto mode = static_cast<int16_t>(state.range(1));
  const auto localized = static_cast<int16_t>(state.range(2));
  const std::unique_ptr<NumberFormat> format = makeFormat(unit);
  const double value = sampleValue(unit);
  char out[FORMAT_TEXT_SIZE];
  for (auto _ : state) {
    benchmark::DoNotOptimize(format->formatText(value, mode, localized, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatText)
    ->ArgNames({"unit", "mode", "localized"})
    ->ArgsProduct({{DECIMAL_UNIT, UNIT_SECONDS, UNIT_HOURS, UNIT_YEARS}, {0, 1}, {0, 1}});

// Arguments: unit; the text is what a user types in that unit.
void BM_ParseText(benchmark::State& state) {
  bench::freshState();
  const auto unit = static_cast<int16_t>(state.range(0));
  const std::unique_ptr<NumberFormat> format = makeFormat(unit);
  const char* text = unit == DECIMAL_UNIT ? "1234567.891" : "1:02:03:04.25";
  const size_t length = std::strlen(text);
  for (auto _ : state) benchmark::DoNotOptimize(format->parseText(text, length));
}
BENCHMARK(BM_ParseText)->ArgName("unit")->Arg(DECIMAL_UNIT)->Arg(UNIT_SECONDS);

// Arguments: digits in the integer part (the typed-text limit is a few hundred).
void BM_Localize(benchmark::State& state) {
  bench::freshState();
  std::string text(static_cast<size_t>(state.range(0)), '7');
  text += ".25";
  char out[512];
  for (auto _ : state) {
    benchmark::DoNotOptimize(localize(text.c_str(), text.size(), true, out, sizeof out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Localize)->ArgName("digits")->Arg(7)->Arg(14)->Arg(300);

// A tape line's cached text rebuilt after its value changed, as drawing it needs.
void BM_NumberTextAfterChange(benchmark::State& state) {
  bench::freshState();
  shell::decimals = 2;
  Number number(0.0, static_cast<int16_t>(state.range(0)));
  double value = 1234.5;
  for (auto _ : state) {
    number.set(value);
    value += 1.0;
    benchmark::DoNotOptimize(number.text());
  }
}
BENCHMARK(BM_NumberTextAfterChange)->ArgName("unit")->Arg(DECIMAL_UNIT)->Arg(UNIT_SECONDS);

// The cached text read again, as every repaint of an unchanged line does.
void BM_NumberTextCached(benchmark::State& state) {
  bench::freshState();
  Number number(1234.5);
  number.text();
  for (auto _ : state) benchmark::DoNotOptimize(number.text());
}
BENCHMARK(BM_NumberTextCached);

}  // namespace
