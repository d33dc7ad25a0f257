#!/usr/bin/env bash
# Builds the calculator and starts it on this desktop (DISPLAY), or on the display that
# SUMORA_DISPLAY names. Arguments are handed to the program, which does not read them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the program and what it needs: the tests are the other command's.
cmake --build "$root/build/release" -j "$(nproc)" --target sumora
exec "$root/build/release/calculator/sumora" "$@"
