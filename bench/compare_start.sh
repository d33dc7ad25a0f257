#!/usr/bin/env bash
# The start rows of compare.sh alone, for one calculator or several side by side (a build before
# and after a change): on a private Xvfb without a window manager, round after round, each
# calculator on a fresh root and on its own warm root, the cairo floor between them and xcalc
# once a round, all under sumora_bench_xprobe; then the medians and each one's ratio to the
# floor. The user's font memory ($XDG_CACHE_HOME/sumora/fonts-PROGRAM) is what a desktop start
# finds: a calculator's first start here fills it if need be, before the rounds.
#
#   bench/compare_start.sh [BUILD_DIR] [RUNS] [SUMORA...]   (default: BUILD_DIR's calculator/sumora)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
runs=${2:-10}
shift $(($# > 2 ? 2 : $#))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$build/calculator/sumora")
probe=$build/bench/sumora_bench_xprobe
floor=$build/bench/sumora_bench_floor
for program in "$probe" "$floor" "${programs[@]}"; do
  if [ ! -x "$program" ]; then
    echo "compare_start.sh: $program is missing: build $build with -DSUMORA_BENCHMARKS=ON first" >&2
    exit 1
  fi
done
for tool in Xvfb xcalc; do
  if ! command -v "$tool" >/dev/null; then
    echo "compare_start.sh: $tool is missing: run bench/setup.sh first" >&2
    exit 1
  fi
done

source "$here/private_xvfb.sh"
private_xvfb compare-start
start_probe() {  # start_probe ROOT PROGRAM ARGS...: the drawn_us of one start
  local root=$1; shift
  field drawn_us "$(SUMORA_ROOT="$root" SUMORA_DISPLAY=x11 "$probe" start --memory-at 200 -- "$@")"
}

echo "Measuring on $DISPLAY (Xvfb, no window manager), $runs rounds, nproc $(nproc) ..." >&2
declare -A samples
add() { samples[$1]="${samples[$1]:-} $2"; }
for i in "${!programs[@]}"; do
  mkdir -p "$work/warm-$i"
  start_probe "$work/warm-$i" "${programs[$i]}" >/dev/null
done
# The floor's window has the calculator's size, as compare.sh gives it.
size=$(SUMORA_ROOT="$work/warm-0" SUMORA_DISPLAY=x11 "$probe" start --memory-at 200 -- "${programs[0]}")
width=$(field width "$size")
height=$(field height "$size")
for round in $(seq "$runs"); do
  for i in "${!programs[@]}"; do
    add "fresh-$i" "$(start_probe "$(mktemp -d "$work/root-XXXXXX")" "${programs[$i]}")"
    add floor "$(start_probe "$work" "$floor" "$width" "$height")"
    add "warm-$i" "$(start_probe "$work/warm-$i" "${programs[$i]}")"
  done
  add xcalc "$(start_probe "$work" sh -c 'exec xcalc 2>/dev/null')"
  echo "  round $round done" >&2
done

floor_us=$(median ${samples[floor]})
xcalc_us=$(median ${samples[xcalc]})
row() { awk -v us="$1" -v floor="$floor_us" 'BEGIN { printf "%.1f ms (%.2f× floor%s)", us / 1000, us / floor, us / floor <= 1.5 ? ", met" : ", not met" }'; }
echo
echo "Start → first frame drawn: Xvfb without a window manager, $(date -u '+%Y-%m-%d %H:%M') UTC, nproc $(nproc),"
echo "medians of $runs interleaved rounds; window ${width}x${height}; aim ≤ 1.5× floor"
echo
echo "| calculator | fresh root | warm root | cairo floor | xcalc |"
echo "|---|---|---|---|---|"
for i in "${!programs[@]}"; do
  echo "| ${programs[$i]} | $(row "$(median ${samples[fresh-$i]})") | $(row "$(median ${samples[warm-$i]})") | $(awk -v us="$floor_us" 'BEGIN { printf "%.1f ms", us / 1000 }') | $(awk -v us="$xcalc_us" 'BEGIN { printf "%.1f ms", us / 1000 }') |"
done
