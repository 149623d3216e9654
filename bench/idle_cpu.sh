#!/usr/bin/env bash
# Idle: host CPU time while the player's browser is left alone for 20 s of
# wall time, once in a window on a private Xvfb display and once headless in
# realtime. Target: under 0.5 % of one core each.
# Usage: bench/idle_cpu.sh [build-dir] [seconds]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
seconds=${2:-20}
make_mp3 5 128 TUNE.MP3
# cpu_ns PID: the time the process's threads have run, in nanoseconds, from
# the scheduler's own accounting (user and system time in /proc/PID/stat come
# in 10 ms ticks, a twentieth of the target over 20 s).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }

# measure LABEL COMMAND...: the share of a core the command takes from 2 s after
# its start (start-up is not idling) for $seconds seconds.
measure() {
  local label=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  local c0 t0 c1 t1
  c0=$(cpu_ns "$pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ns "$pid"); t1=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf '%-20s %.2f %% of one core over %.1f s (target < 0.5 %%)\n' "$label" \
    "$(echo "100 * ($c1 - $c0) / 1000000000 / ($t1 - $t0)" | bc -l)" "$(echo "$t1 - $t0" | bc -l)"
}

# A private display: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 3>"$work/display" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
display=":$(head -1 "$work/display")"

measure 'window (Xvfb):' env DISPLAY="$display" SDL_AUDIODRIVER=dummy "$kuvo" --drive-d "$work/d"
measure 'headless realtime:' "$kuvo" --headless --realtime --drive-d "$work/d" --keys "$((seconds + 60))s"
