#!/usr/bin/env bash
# Realtime playback: host CPU time while the player plays a 128 kbit/s file
# for 30 s of wall time, paced to the wall clock. Target: under 3 % of one
# core, and no underrun in the board log.
# Usage: bench/realtime_cpu.sh [build-dir]
set -euo pipefail
build=${1:-build-release}
kuvo=$(realpath "$build/bin/kuvo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/d"
sox -n -r 44100 -c 2 "$work/t.wav" synth 40 pluck 220 pluck 330 tremolo 3 40 gain -6
lame --quiet --cbr -b 128 "$work/t.wav" "$work/d/TUNE.MP3"
rm "$work/t.wav"

/usr/bin/time -f '%e %U %S' -o "$work/time" \
  "$kuvo" --headless --realtime --drive-d "$work/d" --keys "500ms Right 200ms Enter 30s" --board-log "$work/board.log"
read -r wall user sys < "$work/time"
cpu=$(echo "$user + $sys" | bc -l)
printf 'wall %.2f s, cpu %.2f s (user %.2f, sys %.2f): %.2f %% of one core (target < 3 %%)\n' \
  "$wall" "$cpu" "$user" "$sys" "$(echo "100 * $cpu / $wall" | bc -l)"
grep -E 'underrun|overflow' "$work/board.log" || echo 'no underrun or overflow logged'
