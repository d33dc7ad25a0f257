#!/bin/sh
# Whole-program timing: starts sumora under the script display with a script of KEYS keystrokes
# ("123.45+" over and over; the default 1400 fill the tape to its limit of 150 lines, after which
# each '+' drops the oldest) and a dump at the end, RUNS times, and reports the mean wall time of
# a run beside the mean of an empty script (start-up and exit alone). Uses hyperfine when it is
# installed.
#
#   bench/time_program.sh [PATH/TO/sumora] [KEYS] [RUNS]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/bench/calculator/sumora}
keys=${2:-1400}
runs=${3:-10}

if [ ! -x "$program" ]; then
  echo "time_program.sh: no program at $program (build the Release tree first)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/sumora-timing-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

# The typed script: seven keys a line.
lines=$(( (keys + 6) / 7 ))
i=0
: > "$work/keys.txt"
while [ "$i" -lt "$lines" ]; do
  echo "type 123.45+" >> "$work/keys.txt"
  i=$((i + 1))
done
echo "dump" >> "$work/keys.txt"
echo "dump" > "$work/empty.txt"

# One run of the program on a fresh root and a private session; fails when it does not end well.
run_once() {
  script=$1
  root="$work/root"
  rm -rf "$root"
  mkdir "$root"
  SUMORA_ROOT="$root" SUMORA_DISPLAY="script:$script" SUMORA_SESSION="timing-$$" DISPLAY= \
    "$program" > "$work/out.txt" 2> "$work/err.txt"
}

now_ns() { date +%s%N; }

# Mean milliseconds of RUNS runs of one script.
mean_ms() {
  script=$1
  total=0
  n=0
  while [ "$n" -lt "$runs" ]; do
    start=$(now_ns)
    if ! run_once "$script"; then
      echo "time_program.sh: the program failed on $script:" >&2
      cat "$work/err.txt" >&2
      exit 1
    fi
    end=$(now_ns)
    total=$((total + end - start))
    n=$((n + 1))
  done
  echo $((total / runs / 1000000))
}

if command -v hyperfine > /dev/null 2>&1; then
  hyperfine --warmup 1 --runs "$runs" --prepare "rm -rf '$work/root' && mkdir '$work/root'" \
    "SUMORA_ROOT='$work/root' SUMORA_DISPLAY='script:$work/empty.txt' SUMORA_SESSION=timing-$$ DISPLAY= '$program'" \
    "SUMORA_ROOT='$work/root' SUMORA_DISPLAY='script:$work/keys.txt' SUMORA_SESSION=timing-$$ DISPLAY= '$program'"
  exit 0
fi

run_once "$work/keys.txt"
# With 150 or more '+' the list box must hold exactly the tape's limit of 150 lines.
if [ "$lines" -ge 150 ] && { ! grep -q '"index":149,' "$work/out.txt" || grep -q '"index":150,' "$work/out.txt"; }; then
  echo "time_program.sh: the dump does not show a full tape of 150 lines" >&2
  exit 1
fi

empty=$(mean_ms "$work/empty.txt")
typed=$(mean_ms "$work/keys.txt")
typed_keys=$((lines * 7))
echo "sumora under the script display, mean of $runs runs (nproc $(nproc), $(date -u +%Y-%m-%d)):"
echo "  start, dump, exit:                     ${empty} ms"
echo "  start, ${typed_keys} keystrokes, dump, exit:   ${typed} ms"
if [ "$typed_keys" -gt 0 ]; then
  per_key_us=$(( (typed - empty) * 1000 / typed_keys ))
  echo "  per keystroke (the difference):        ${per_key_us} us"
fi
