#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, with the further packages
# named as arguments (bench/setup.sh names its own), and nothing when all of it is there already.
# Runs as root, or through sudo for a user.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  clang libclang-rt-14-dev
  libx11-dev libxdamage-dev libxtst-dev libcairo2-dev libfontconfig-dev libcups2-dev fonts-dejavu-core fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps x11-utils poppler-utils openbox
  desktop-file-utils libglib2.0-bin python3-gi gir1.2-gmenu-3.0
  cups-daemon cups-core-drivers
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
