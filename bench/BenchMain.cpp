// The benchmark programs' main: every run gets its own root and the headless display, so a
// benchmark never touches the user's files and runs beside the tests.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench/BenchSupport.h"
#include "testing/TemporaryFolder.h"

namespace bench {
namespace {
std::string runRoot;
}

const std::string& root() {
  return runRoot;
}

}  // namespace bench

int main(int argc, char** argv) {
  TemporaryFolder root("sumora-bench");
  bench::runRoot = root.path();
  setenv("SUMORA_ROOT", bench::runRoot.c_str(), 1);
  setenv("SUMORA_DISPLAY", "headless", 1);

  benchmark::Initialize(&argc, argv);
  int result = 0;
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    result = 1;
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return result;
}
