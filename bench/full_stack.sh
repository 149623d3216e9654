#!/usr/bin/env bash
# Full stack: the player playing a 10-minute 320 kbit/s file to a WAV in fast
# virtual time, against mpg123 decoding the same file to a WAV, five runs of
# each interleaved. Prints the median wall times and their ratio.
# Target: at most 1.6 x mpg123 (aim: 1.3 x).
# Usage: bench/full_stack.sh [build-dir] [runs]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
runs=${2:-5}
make_mp3 600 320 LONG.MP3

seconds() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ref_times=() our_times=()
for ((i = 0; i < runs; i++)); do
  t0=$(seconds)
  mpg123 -q -w "$work/ref.wav" "$work/d/LONG.MP3"
  t1=$(seconds)
  "$kuvo" --headless --drive-d "$work/d" --keys "500ms Right 200ms Enter 601s" --wav "$work/kuvo.wav" --board-log "$work/board.log"
  t2=$(seconds)
  ref_times+=("$(echo "$t1 - $t0" | bc -l)")
  our_times+=("$(echo "$t2 - $t1" | bc -l)")
done

ref=$(printf '%s\n' "${ref_times[@]}" | median)
ours=$(printf '%s\n' "${our_times[@]}" | median)
printf 'mpg123 -q -w : %6.2f s (median of %d; %s)\n' "$ref" "$runs" "$(printf '%.2f ' "${ref_times[@]}")"
printf 'kuvo headless: %6.2f s (median of %d; %s)\n' "$ours" "$runs" "$(printf '%.2f ' "${our_times[@]}")"
printf 'ratio        : %6.2f (target <= 1.6, aim <= 1.3)\n' "$(echo "$ours / $ref" | bc -l)"
printf 'wav sizes    : mpg123 %s, kuvo %s bytes\n' "$(stat -c %s "$work/ref.wav")" "$(stat -c %s "$work/kuvo.wav")"
grep -E 'overflow|underrun' "$work/board.log" || echo 'no overflow or underrun logged'
