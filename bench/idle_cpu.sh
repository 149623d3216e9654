#!/usr/bin/env bash
# Idle: host CPU time while the player's browser is left alone for 20 s of
# wall time, in a window on a private Xvfb display, in one with the board
# monitor open (Ctrl+F3, typed with xdotool), and headless in realtime.
# Target: under 0.5 % of one core each; under 1 % with the monitor open.
# Usage: bench/idle_cpu.sh [build-dir] [seconds]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
seconds=${2:-20}
make_mp3 5 128 TUNE.MP3

# measure LABEL COMMAND...: the share of a core the command takes from 2 s after
# its start (start-up is not idling) for $seconds seconds. $before_measure, when
# set, runs once the program has started (it gets the PID), $settle seconds before.
measure() {
  local label=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  if [ -n "${before_measure:-}" ]; then "$before_measure" "$pid"; sleep "${settle:-2}"; fi
  local c0 t0 c1 t1
  c0=$(cpu_ns "$pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ns "$pid"); t1=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf '%-20s %.2f %% of one core over %.1f s (target < %s %%)\n' "$label" \
    "$(echo "100 * ($c1 - $c0) / 1000000000 / ($t1 - $t0)" | bc -l)" "$(echo "$t1 - $t0" | bc -l)" "${target:-0.5}"
}

private_display 800x600

measure 'window (Xvfb):' env DISPLAY="$display" SDL_AUDIODRIVER=dummy "$kuvo" --drive-d "$work/d"
# open_monitor PID: Ctrl+F3 into the player's window.
open_monitor() {
  local window
  window=$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^kuvo - ' | head -1)
  DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+F3
}
# Its strip chart fills a column a frame for the first 6 s, then stands still.
before_measure=open_monitor settle=8 target=1 \
  measure 'window, monitor open:' env DISPLAY="$display" SDL_AUDIODRIVER=dummy "$kuvo" --drive-d "$work/d"
measure 'headless realtime:' "$kuvo" --headless --realtime --drive-d "$work/d" --keys "$((seconds + 60))s"
