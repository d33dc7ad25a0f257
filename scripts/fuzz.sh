#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, the address and undefined-behaviour sanitizers) and
# runs each for a while, keeping what it learns in build/fuzz/fuzz/corpus/NAME beside the seeds of
# fuzz/corpus/NAME. A finding stops its target, leaves the input that caused it as
# build/fuzz/fuzz/NAME-crash-... (or -leak-, -timeout-, ...) and makes the script fail.
#
#   scripts/fuzz.sh [SECONDS [NAME...]]     SECONDS per target (default 600), every target by default
#
# The targets run side by side, one process each; their logs are build/fuzz/fuzz/NAME.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
seconds=${1:-600}
[ $# -gt 0 ] && shift
build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUMORA_FUZZ=ON -DSUMORA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target sumora_fuzzers

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do names+=("${program##*/fuzz_}"); done
fi

pids=()
for name in "${names[@]}"; do
  program=$build/fuzz/fuzz_$name
  [ -x "$program" ] || { echo "no fuzz target $name" >&2; exit 1; }
  mkdir -p "$build/fuzz/corpus/$name"
  echo "== $name: ${seconds} s"
  UBSAN_OPTIONS=print_stacktrace=1 "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/$name-" \
    "$build/fuzz/corpus/$name" "$root/fuzz/corpus/$name" > "$build/fuzz/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then result=clean; else result="FINDING (see $build/fuzz/$name.log)"; failed=1; fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz/$name.log" | tail -1)
  echo "$name: ${executions:-?} executions, $result"
done
exit $failed
