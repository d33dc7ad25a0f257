// The benchmark programs' main: every run gets its own root and the headless display, so a
// benchmark never touches the user's files and runs beside the tests.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "bench/BenchSupport.h"

namespace bench {
namespace {
std::string runRoot;
}

const std::string& root() {
  return runRoot;
}

}  // namespace bench

int main(int argc, char** argv) {
  char pattern[] = "/tmp/sumora-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  bench::runRoot = std::filesystem::canonical(pattern).string();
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

  nftw(
      bench::runRoot.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
      16, FTW_DEPTH | FTW_PHYS);
  return result;
}
