#!/usr/bin/env bash
# Installs the Debian 12 packages kuvo needs to build, run, test and fuzz.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config python3
  libmpg123-dev libsdl2-dev libpng-dev libsoxr-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux help2man
  dosbox xvfb xdotool libx11-dev mtools dosfstools
  libunicorn-dev nasm
  sox lame mpg123 bc time
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
