#!/usr/bin/env bash
# Installs what the whole-program comparison (compare.sh) runs beside the calculator and what
# its profiles use, from Debian's packages, with what the build itself needs. Runs as root, or
# through sudo for a user; installs nothing when all of it is there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# xcalc comes with x11-apps.
exec "$here/../scripts/setup.sh" x11-apps valgrind xvfb
