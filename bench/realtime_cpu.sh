#!/usr/bin/env bash
# Realtime playback: host CPU time while the player plays a 128 kbit/s file
# for 30 s of wall time, paced to the wall clock. Target: under 0.5 % of one
# core, and no underrun in the board log.
# Usage: bench/realtime_cpu.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
make_mp3 40 128 TUNE.MP3

/usr/bin/time -f '%e %U %S' -o "$work/time" \
  "$kuvo" --headless --realtime --drive-d "$work/d" --keys "500ms Right 200ms Enter 30s" --board-log "$work/board.log"
read -r wall user sys < "$work/time"
cpu=$(echo "$user + $sys" | bc -l)
printf 'wall %.2f s, cpu %.2f s (user %.2f, sys %.2f): %.2f %% of one core (target < 0.5 %%)\n' \
  "$wall" "$cpu" "$user" "$sys" "$(echo "100 * $cpu / $wall" | bc -l)"
grep -E 'underrun|overflow' "$work/board.log" || echo 'no underrun or overflow logged'
