#!/usr/bin/env bash
# Full stack: the player playing a 10-minute 320 kbit/s file to a WAV in fast
# virtual time, against mpg123 decoding the same file to a WAV. Prints both
# wall times and their ratio (one run each, same machine, same moment).
# Usage: bench/full_stack.sh [build-dir]
set -euo pipefail
build=${1:-build-release}
kuvo=$(realpath "$build/bin/kuvo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/d"
sox -n -r 44100 -c 2 "$work/long.wav" synth 600 pluck 220 pluck 330 tremolo 3 40 gain -6
lame --quiet --cbr -b 320 "$work/long.wav" "$work/d/LONG.MP3"
rm "$work/long.wav"

t0=$(date +%s.%N)
mpg123 -q -w "$work/ref.wav" "$work/d/LONG.MP3"
t1=$(date +%s.%N)
"$kuvo" --headless --drive-d "$work/d" --keys "500ms Right 200ms Enter 601s" --wav "$work/kuvo.wav" --board-log "$work/board.log"
t2=$(date +%s.%N)

ref=$(echo "$t1 - $t0" | bc -l)
ours=$(echo "$t2 - $t1" | bc -l)
printf 'mpg123 -q -w : %6.2f s\n' "$ref"
printf 'kuvo headless: %6.2f s\n' "$ours"
printf 'ratio        : %6.2f (target <= 2.0)\n' "$(echo "$ours / $ref" | bc -l)"
printf 'wav sizes    : mpg123 %s, kuvo %s bytes\n' "$(stat -c %s "$work/ref.wav")" "$(stat -c %s "$work/kuvo.wav")"
grep -E 'overflow|underrun' "$work/board.log" || echo 'no overflow or underrun logged'
