#!/usr/bin/env bash
# Full stack: the player playing a 10-minute 320 kbit/s file to a WAV in fast
# virtual time, against mpg123 decoding the same file to a WAV. Prints both
# wall times and their ratio (one run each, same machine, same moment).
# Usage: bench/full_stack.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
make_mp3 600 320 LONG.MP3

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
