#!/usr/bin/env bash
# The calculator beside the least an X program must do, in one interleaved run on a private
# Xvfb without a window manager: the start to the first frame (fresh and warm root) and the
# memory one second later against the cairo floor (sumora_bench_floor) and xcalc; the CPU of a
# typed digit on the X display against the script display; pastes of 10 KB to 10 MB; tape save
# and load. Prints one table with each figure's aim. The programs of each round run one after
# the other, so that load from elsewhere on the machine falls on all of them alike.
#
#   bench/compare.sh [BUILD_DIR] [RUNS]     (BUILD_DIR a Release build with -DSUMORA_BENCHMARKS=ON)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
runs=${2:-10}
probe=$build/bench/sumora_bench_xprobe
floor=$build/bench/sumora_bench_floor
sumora=$build/calculator/sumora
for program in "$probe" "$floor" "$sumora" "$build/bench/sumora_bench_paste" "$build/bench/sumora_bench_tapefile"; do
  if [ ! -x "$program" ]; then
    echo "compare.sh: $program is missing: build $build with -DSUMORA_BENCHMARKS=ON first" >&2
    exit 1
  fi
done
for tool in Xvfb xcalc; do
  if ! command -v "$tool" >/dev/null; then
    echo "compare.sh: $tool is missing: run bench/setup.sh first" >&2
    exit 1
  fi
done

source "$here/private_xvfb.sh"
private_xvfb compare
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
within() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "not met" }'; }

fresh_root() { local root; root=$(mktemp -d "$work/root-XXXXXX"); echo "$root"; }
warm_root=$(fresh_root)

start_probe() {  # start_probe ROOT PROGRAM ARGS...: one probe line
  local root=$1; shift
  SUMORA_ROOT="$root" SUMORA_DISPLAY=x11 "$probe" start --memory-at 1000 -- "$@"
}

echo "Measuring on $DISPLAY (Xvfb, no window manager), $runs rounds, nproc $(nproc) ..." >&2
first=$(start_probe "$warm_root" "$sumora")
width=$(field width "$first")
height=$(field height "$first")

declare -A samples
add() { samples[$1]="${samples[$1]:-} $2"; }
for round in $(seq "$runs"); do
  line=$(start_probe "$(fresh_root)" "$sumora")
  add fresh_drawn "$(field drawn_us "$line")"; add fresh_map "$(field map_us "$line")"
  add sumora_rss "$(field rss_kb "$line")"; add sumora_uss "$(field uss_kb "$line")"
  line=$(start_probe "$work" "$floor" "$width" "$height")
  add floor_drawn "$(field drawn_us "$line")"; add floor_map "$(field map_us "$line")"
  add floor_rss "$(field rss_kb "$line")"; add floor_uss "$(field uss_kb "$line")"
  line=$(start_probe "$warm_root" "$sumora")
  add warm_drawn "$(field drawn_us "$line")"; add warm_map "$(field map_us "$line")"
  add warm_rss "$(field rss_kb "$line")"; add warm_uss "$(field uss_kb "$line")"
  line=$(start_probe "$work" sh -c 'exec xcalc 2>/dev/null')
  add xcalc_drawn "$(field drawn_us "$line")"; add xcalc_map "$(field map_us "$line")"
  add xcalc_rss "$(field rss_kb "$line")"; add xcalc_uss "$(field uss_kb "$line")"
  echo "  start round $round done" >&2
done

# Keystrokes: the tape filled with 150 "1+" (so every line drops the oldest), then digits in
# runs of twelve, each run cleared with CE (Ctrl+L) whose cost is left out.
fill=150
x_digits=240
script_digits=1200
{
  for _ in $(seq $fill); do echo "type 1+"; done
  echo "dump"
} >"$work/fill.txt"
{
  for _ in $(seq $fill); do echo "type 1+"; done
  for _ in $(seq $((script_digits / 12))); do echo "type 123456789057"; echo "key Ctrl+l"; done
  echo "dump"
} >"$work/digits.txt"
{
  for _ in $(seq $fill); do echo "type 1+"; done
  for _ in $(seq $((script_digits / 12))); do echo "key Ctrl+l"; done
  echo "dump"
} >"$work/clears.txt"
script_cpu() {  # script_cpu SCRIPT: CPU microseconds of one whole run
  local line
  line=$(SUMORA_ROOT="$(fresh_root)" SUMORA_DISPLAY="script:$1" DISPLAY= "$probe" run -- "$sumora" 2>&1 | grep cpu_us)
  field cpu_us "$line"
}
key_rounds=$(( (runs + 1) / 2 ))
for round in $(seq "$key_rounds"); do
  line=$(SUMORA_ROOT="$(fresh_root)" SUMORA_DISPLAY=x11 "$probe" keys --server-pid "$server_pid" \
    --fill $fill --digits $x_digits --clear ctrl+l -- "$sumora")
  add x_key "$(field program_us_per_key "$line")"; add x_server "$(field server_us_per_key "$line")"
  add script_digits "$(script_cpu "$work/digits.txt")"
  add script_clears "$(script_cpu "$work/clears.txt")"
  line=$(SUMORA_ROOT="$work" "$probe" keys --server-pid "$server_pid" --digits $x_digits --clear Delete -- sh -c 'exec xcalc 2>/dev/null')
  add xcalc_key "$(field program_us_per_key "$line")"; add xcalc_server "$(field server_us_per_key "$line")"
  echo "  keystroke round $round done" >&2
done

# In-process figures from the Google benchmarks (the headless display).
echo "  pastes and tape files ..." >&2
paste_csv=$("$build/bench/sumora_bench_paste" --benchmark_format=csv 2>/dev/null)
tape_csv=$("$build/bench/sumora_bench_tapefile" --benchmark_format=csv \
  --benchmark_filter='BM_SaveTape/lines:150|BM_LoadTapeThroughOpenDialog/lines:150' 2>/dev/null)
# bench_ms CSV NAME: the real time of that benchmark in milliseconds.
bench_ms() {
  printf '%s\n' "$1" | awk -F, -v name="\"$2\"" '$1 == name {
    t = $3; u = $5; gsub(/"/, "", u)
    if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
    printf "%.3f", t }'
}

m() { median ${samples[$1]}; }
fresh=$(m fresh_drawn); warm=$(m warm_drawn); floor_ms=$(m floor_drawn); xcalc_ms=$(m xcalc_drawn)
map=$(m fresh_map); floor_map=$(m floor_map); xcalc_map=$(m xcalc_map)
rss=$(m sumora_rss); uss=$(m sumora_uss); floor_rss=$(m floor_rss); floor_uss=$(m floor_uss)
xcalc_rss=$(m xcalc_rss); xcalc_uss=$(m xcalc_uss); warm_rss=$(m warm_rss); warm_uss=$(m warm_uss)
x_key=$(m x_key); x_server=$(m x_server); xcalc_key=$(m xcalc_key); xcalc_server=$(m xcalc_server)
script_key=$(awk -v a="$(m script_digits)" -v b="$(m script_clears)" -v n=$script_digits 'BEGIN { printf "%.1f", (a - b) / n }')

echo
echo "sumora against the cairo floor and xcalc: Xvfb without a window manager, $(date -u '+%Y-%m-%d %H:%M') UTC,"
echo "nproc $(nproc), medians of $runs interleaved starts and $key_rounds keystroke rounds; window ${width}x${height}"
echo
echo "| figure | sumora | cairo floor | xcalc | aim | |"
echo "|---|---|---|---|---|---|"
echo "| start → first frame drawn, fresh root | $(ms "$fresh") ms ($(ratio "$fresh" "$floor_ms")× floor) | $(ms "$floor_ms") ms | $(ms "$xcalc_ms") ms | ≤ 1.5× floor | $(within "$(ratio "$fresh" "$floor_ms")" 1.5) |"
echo "| start → first frame drawn, warm root | $(ms "$warm") ms ($(ratio "$warm" "$floor_ms")× floor) | $(ms "$floor_ms") ms | $(ms "$xcalc_ms") ms | ≤ 1.5× floor | $(within "$(ratio "$warm" "$floor_ms")" 1.5) |"
echo "| map → frame drawn | $(ms "$map") ms | $(ms "$floor_map") ms | $(ms "$xcalc_map") ms | ≤ 3 ms | $(within "$(ms "$map")" 3) |"
# A new root's first win.ini names the user's default print queue, which loads the print spooler's
# library; a warm root's start does not.
echo "| resident memory 1 s after start, RSS / USS, fresh root | $(mb "$rss") / $(mb "$uss") MB ($(ratio "$rss" "$floor_rss")× / $(ratio "$uss" "$floor_uss")× floor) | $(mb "$floor_rss") / $(mb "$floor_uss") MB | $(mb "$xcalc_rss") / $(mb "$xcalc_uss") MB | ≤ 1.5× floor | RSS $(within "$(ratio "$rss" "$floor_rss")" 1.5), USS $(within "$(ratio "$uss" "$floor_uss")" 1.5) |"
echo "| resident memory 1 s after start, RSS / USS, warm root | $(mb "$warm_rss") / $(mb "$warm_uss") MB ($(ratio "$warm_rss" "$floor_rss")× / $(ratio "$warm_uss" "$floor_uss")× floor) | $(mb "$floor_rss") / $(mb "$floor_uss") MB | $(mb "$xcalc_rss") / $(mb "$xcalc_uss") MB | ≤ 1.5× floor | RSS $(within "$(ratio "$warm_rss" "$floor_rss")" 1.5), USS $(within "$(ratio "$warm_uss" "$floor_uss")" 1.5) |"
echo "| CPU per typed digit, X display, full tape | $x_key µs (+$x_server µs in the X server); script display $script_key µs | – | $xcalc_key µs (+$xcalc_server µs) | ≤ 2× script display | $(within "$(ratio "$x_key" "$script_key")" 2) ($(ratio "$x_key" "$script_key")×) |"
for kind in 0 1 2; do
  label=$([ $kind = 0 ] && echo "a column of numbers" || { [ $kind = 1 ] && echo "1+1+…" || echo "1 1 …"; })
  row=""
  for bytes in 10000 100000 1000000 10000000; do
    row="$row $(bench_ms "$paste_csv" "BM_Paste/text:$kind/bytes:$bytes") /"
  done
  one_mb=$(bench_ms "$paste_csv" "BM_Paste/text:$kind/bytes:1000000")
  ten_mb=$(bench_ms "$paste_csv" "BM_Paste/text:$kind/bytes:10000000")
  echo "| paste of 10 KB / 100 KB / 1 MB / 10 MB, $label | ${row% /} ms | – | – | linear; 1 MB ≤ 200 ms | $(within "$one_mb" 200), 10 MB / 1 MB = $(ratio "$ten_mb" "$one_mb") |"
done
echo "| tape save / load through the Open dialog, 150 lines | $(bench_ms "$tape_csv" "BM_SaveTape/lines:150") / $(bench_ms "$tape_csv" "BM_LoadTapeThroughOpenDialog/lines:150") ms | – | – | – | |"
