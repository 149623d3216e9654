#!/usr/bin/env bash
# Runs a DOS program of the build in DOSBox, with DIR as drive D on a FAT
# image made from it (a floppy image when it fits, a FAT16 hard-disk image up
# to 2 GB otherwise), the way it runs on a DOS machine.
#
#   scripts/dosbox.sh [--headless] [--stdout FILE] [PROGRAM] [DIR]
#
# PROGRAM: KUVO.COM (default), TONPROBE.COM, REGPEEK.COM, REGBLINK.COM, by
# name in any case, with or without .COM, or the path of another .COM file.
# DIR: default the bundled sample library (made by the build). --headless: no window (the program must
# end by itself); --stdout FILE: its standard output into FILE. The exit
# status is the program's, or 2 when it could not be run.
#
# The programs come from build-release/dos, which this builds first as
# scripts/play.sh does; KUVO_BUILD=DIR takes them from DIR/dos as it is.
# DOSBOX names the DOSBox to run.
#
# Without --stdout, what the program printed comes to this terminal too, in
# UTF-8, when it ends.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
options=()
stdout_file=
while [ $# -gt 0 ]; do
  case $1 in
    --headless) options+=("$1"); shift ;;
    --stdout) options+=("$1" "$(realpath -m "$2")"); stdout_file=1; shift 2 ;;
    -h|--help) sed -n '2,/^set -e/{/^set -e/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) echo "dosbox.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -le 2 ] || { echo "dosbox.sh: too many arguments (see --help)" >&2; exit 2; }
program=${1:-KUVO.COM}

if [ -n "${KUVO_BUILD:-}" ]; then
  build=$(realpath "$KUVO_BUILD")
else
  build=$top/build-release
  "$top/scripts/install-deps.sh" build dosbox
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_LTO=ON -DKUVO_TESTS=OFF >/dev/null
  cmake --build "$build" >/dev/null
fi
dir=${2:-$build/samples}
name=${program^^}
if [ "${name%.COM}" = "$name" ] || [ ! -f "$program" ]; then
  program=$build/dos/$(basename "${name%.COM}").COM
fi
# The image tools may live in /sbin, outside a user's PATH.
export PATH="$PATH:/sbin:/usr/sbin"
[ -n "$stdout_file" ] || options+=(--show)
exec python3 "$top/tests/dosbox/run_dos.py" --dosbox "${DOSBOX:-dosbox}" "${options[@]}" "$program" "$dir"
