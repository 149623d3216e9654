#!/usr/bin/env bash
# Full stack: the player playing a 10-minute 320 kbit/s file to a WAV in fast
# virtual time, against mpg123 decoding the same file to a WAV, run by run
# interleaved. Two inputs (a plucked tone, which mpg123 decodes cheaply, and
# music-like wide-spectrum stereo noise), each to a fresh WAV and over the
# WAV of the run before. Prints the machine, the medians and their ratios.
# Target: at most 1.0 x mpg123 in each of the four (aim: 0.8 x).
# Usage: bench/full_stack.sh [build-dir] [rounds]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
rounds=${2:-7}
mkdir "$work/tone" "$work/music"
make_mp3 600 320 LONG.MP3
mv "$work/d/LONG.MP3" "$work/tone/"
make_music_mp3 600 320 LONG.MP3
mv "$work/d/LONG.MP3" "$work/music/"

seconds() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf 'machine      : %s, %s cores, load %s\n' "$(lscpu | sed -n 's/^Model name: *//p' | head -1)" "$(nproc)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for input in tone music; do
  for output in fresh overwrite; do
    ref_times=() our_times=()
    for ((i = 0; i < rounds; i++)); do
      if [ "$output" = fresh ]; then rm -f "$work/ref.wav" "$work/kuvo.wav"; fi
      t0=$(seconds)
      mpg123 -q -w "$work/ref.wav" "$work/$input/LONG.MP3"
      t1=$(seconds)
      "$kuvo" --headless --drive-d "$work/$input" --keys "500ms Right 200ms Enter 601s" --wav "$work/kuvo.wav" \
        --board-log "$work/board.log"
      t2=$(seconds)
      ref_times+=("$(echo "$t1 - $t0" | bc -l)")
      our_times+=("$(echo "$t2 - $t1" | bc -l)")
      if grep -qE 'overflow|underrun' "$work/board.log"; then
        echo "$input/$output: the board logged an overflow or underrun" >&2
        status=1
      fi
    done
    ref=$(printf '%s\n' "${ref_times[@]}" | median)
    ours=$(printf '%s\n' "${our_times[@]}" | median)
    printf '%-5s %-9s: mpg123 %5.2f s, kuvo %5.2f s, ratio %4.2f (median of %d; target <= 1.0, aim <= 0.8)\n' \
      "$input" "$output" "$ref" "$ours" "$(echo "$ours / $ref" | bc -l)" "$rounds"
    printf '                 mpg123 %s\n                 kuvo   %s\n' "$(printf '%.2f ' "${ref_times[@]}")" \
      "$(printf '%.2f ' "${our_times[@]}")"
  done
done
exit $status
