#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking VESK
# need. Safe to run again; asks no questions. With --list it only prints the
# package names on one line, separated by blanks, and installs nothing.
set -euo pipefail

packages=(
  cmake g++ make lld pkg-config flex libfl-dev bison
  libcgal-dev libgmp-dev libmpfr-dev
  libboost-program-options-dev libboost-dev
  libgl2ps-dev libjpeg-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
  xvfb xauth xdotool x11-utils x11-apps netpbm
  libgtest-dev libgmock-dev libbenchmark-dev
  libcoin-dev
  e2fsprogs btrfs-progs xfsprogs
)

if [ "${1:-}" = "--list" ]; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
