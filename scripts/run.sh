#!/usr/bin/env bash
# Builds the calculator and starts it on this desktop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/release" -j "$(nproc)"
if [ ! -x "$root/build/release/calculator/sumora" ]; then
  echo "The calculator is not built yet: only the platform and its tests exist so far." >&2
  exit 1
fi
exec "$root/build/release/calculator/sumora" "$@"
