#!/usr/bin/env bash
# Builds everything and runs every test: a plain build with warnings as errors, then the same
# suite built with the address and undefined-behaviour sanitizers, then the fuzz targets for a
# few seconds each. The plain build also compiles the benchmarks (bench/) so that they keep
# building; they are run by hand, never as tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# SUMORA_JOBS limits the build and test jobs on a shared machine.
jobs=${SUMORA_JOBS:-$(nproc)}

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUMORA_WERROR=ON "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs"
  ctest --test-dir "$root/$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== formatting"
# The code follows .clang-format; a file that does not is named here before anything is built.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)
fi

echo "== layering"
# Include paths keep each module to the headers it may use. A header named by a path relative to
# the including file ("menus/Menu.h", "../kernel/Handles.h") would go round them, so a path with a
# folder in it starts at a top folder of the tree.
if git -C "$root" grep -n -E '#include "[^"]*/' -- '*.cpp' '*.h' |
  grep -v -E '#include "(platform|calculator|framework|installer|testing|bench|fuzz)/'; then
  echo "Name these headers from the top of the tree (\"platform/kernel/Handles.h\")" >&2
  exit 1
fi

echo "== plain build"
run_suite build/test -DSUMORA_BENCHMARKS=ON
echo "== sanitizer build"
# The leak checker is on; scripts/leak-suppressions.txt names what the libraries under the platform
# keep. Programs the tests start inherit these settings.
ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/leak-suppressions.txt:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 run_suite build/sanitize -DSUMORA_SANITIZE=ON
echo "== fuzz targets"
# clang with libFuzzer and the sanitizers; each target runs a bounded number of inputs from its
# seeds (scripts/fuzz.sh runs them for long).
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUMORA_FUZZ=ON -DSUMORA_WERROR=ON >/dev/null
cmake --build "$root/build/fuzz" -j "$jobs" --target sumora_fuzzers
ctest --test-dir "$root/build/fuzz" --output-on-failure -j "$jobs" -L fuzz --timeout 300
