#!/usr/bin/env bash
# dosrun, KUVO.COM itself on the virtual PC's CPU, side by side with DOSBox:
#   1. idle in the browser in a window (Xvfb), at the default speed: the share
#      of a core dosrun takes against DOSBox (core=normal, the same cycles)
#      running the same KUVO.COM on the same drive D. Target: no more than
#      DOSBox; aim: half of it.
#   2. playback headless in fast mode: KUVO.COM playing a 3-minute 128 kbit/s
#      file, virtual seconds per host second, at the default speed (target
#      >= 3x realtime) and with --cycles max (target >= 5x).
#   3. realtime in a window: a 320 kbit/s 48 kHz file plays with no underrun
#      in the board's log, and the run keeps to the wall clock.
# Usage: bench/dosrun.sh [build-dir] [idle-seconds]
set -euo pipefail
source "$(dirname "$0")/common.sh" "${1:-build-release}"
seconds=${2:-20}
dosrun=$(realpath "$build/bin/dosrun")
com=$(realpath "$build/dos/KUVO.COM")
cycles=80000
# share PID: per cent of one core over $seconds, from 3 s after the start.
share() {
  sleep 3
  local c0 t0 c1 t1
  c0=$(cpu_ns "$1"); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ns "$1"); t1=$(date +%s.%N)
  echo "100 * ($c1 - $c0) / 1000000000 / ($t1 - $t0)" | bc -l
}

make_mp3 5 128 TUNE.MP3
private_display 1024x768

# 1. Idle in the browser.
env DISPLAY="$display" SDL_AUDIODRIVER=dummy "$dosrun" --drive-d "$work/d" "$com" >/dev/null 2>&1 &
pid=$!
ours=$(share "$pid")
kill "$pid"; wait "$pid" 2>/dev/null || true
if command -v dosbox >/dev/null; then
  mkdir -p "$work/c" && cp "$com" "$work/c/"
  cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
core=normal
cputype=auto
cycles=fixed $cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$work/c"
mount d "$work/d"
c:
KUVO
CONF
  env DISPLAY="$display" SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" >/dev/null 2>&1 &
  pid=$!
  theirs=$(share "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  printf 'idle browser, window:  dosrun %.1f %% of a core, DOSBox %.1f %% at cycles=%d (target: no more than DOSBox, aim %.1f %%)\n' \
    "$ours" "$theirs" "$cycles" "$(echo "$theirs / 2" | bc -l)"
else
  printf 'idle browser, window:  dosrun %.1f %% of a core (DOSBox not installed: no reference)\n' "$ours"
fi

# 2. Playback, headless, fast: virtual seconds per host second.
make_mp3 180 128 LONG.MP3
play() {
  local t0 t1
  t0=$(date +%s.%N)
  "$dosrun" --headless --fast --drive-d "$work/d" --board-log "$work/play.log" "$@" \
    --keys "1s Right 300ms Enter 182s" "$com" >/dev/null
  t1=$(date +%s.%N)
  echo "183.3 / ($t1 - $t0)" | bc -l
}
printf 'playback, fast:        %.1fx realtime at --cycles %d (target >= 3x), ' "$(play)" "$cycles"
printf '%.1fx at --cycles max (target >= 5x)\n' "$(play --cycles max)"

# 3. Realtime in a window: 320 kbit/s at 48 kHz, 30 s.
sox -n -r 48000 -c 2 "$work/piece.wav" synth 30 pluck 220 pluck 330 tremolo 3 40 gain -6
lame --quiet --cbr -b 320 "$work/piece.wav" "$work/d/HIGH.MP3" && rm "$work/piece.wav"
rm -f "$work/d/LONG.MP3"
t0=$(date +%s.%N)
# The 1 key quits during playback, 10 s into the piece: the run's end. Held
# for a second: feeding 320 kbit/s at this speed, the player reads the
# keyboard only between bursts of bytes, and a tap can fall between two.
env DISPLAY="$display" SDL_AUDIODRIVER=dummy timeout 120 "$dosrun" --exit-on-end --realtime --drive-d "$work/d" \
  --board-log "$work/rt.log" --keys "1s Right 300ms Enter 10s +1 1s -1" "$com" >/dev/null 2>&1 || true
t1=$(date +%s.%N)
underruns=$(grep -c underrun "$work/rt.log" || true)
played=$(awk '$2 == "sdi" { n += $3 } END { print n + 0 }' "$work/rt.log")
printf 'realtime, window:      320 kbit/s 48 kHz: %d bytes played, %d underruns (target 0), %.1f s of wall time for %.1f s of virtual time\n' \
  "$played" "$underruns" "$(echo "$t1 - $t0" | bc -l)" "$(tail -1 "$work/rt.log" | awk '{ printf "%.1f", $1 / 1000000 }')"
