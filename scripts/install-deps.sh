#!/usr/bin/env bash
# Installs the Debian 12 packages of the groups named (default: all of them),
# with sudo when not root:
#
#   build   building the programs, their man pages and the sample library,
#           and playing (scripts/play.sh)
#   test    the test suite and the benchmarks (scripts/test.sh)
#   dosbox  running the DOS programs in DOSBox (scripts/dosbox.sh, the DOSBox tests)
#   fuzz    the libFuzzer targets (scripts/fuzz.sh)
#
#   scripts/install-deps.sh [GROUP...]
set -euo pipefail
declare -A groups=(
  [build]="build-essential cmake ninja-build pkg-config python3
           libmpg123-dev libsdl2-dev libpng-dev libsoxr-dev libcli11-dev
           console-setup-linux help2man sox lame"
  [test]="libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xdotool mpg123 bc time lintian"
  [dosbox]="dosbox mtools dosfstools"
  [fuzz]="clang libclang-rt-14-dev"
)
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(build test dosbox fuzz)
packages=()
for g in "${wanted[@]}"; do
  [ -n "${groups[$g]:-}" ] || { echo "install-deps.sh: no group \"$g\" (build, test, dosbox, fuzz)" >&2; exit 2; }
  # shellcheck disable=SC2206
  packages+=(${groups[$g]})
done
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
