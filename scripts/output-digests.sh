#!/usr/bin/env bash
# Runs a fixed set of scripted sessions of the four programs with every output
# on and prints one digest line per output (and stdout and the exit status).
# Two builds that print the same lines behave the same, byte for byte: run it
# before and after a change that must not alter behaviour and diff the two.
# A wire log takes every access off the machine's quiet paths (keyboard polls
# that nothing watches, a stream's byte and its poll in one step), and a
# waveform takes every write off the board's, so run it with
# KUVO_DIGEST_NO_WIRE=1 and with KUVO_DIGEST_NO_WIRE=1 KUVO_DIGEST_NO_VCD=1 too.
# Usage: scripts/output-digests.sh [build-dir] [keep-dir]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "${1:-$top/build}")
keep=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A drive with a stream the header report refuses and one with an ID3v2 tag in front.
mkdir -p "$work/bad" "$work/id3v2"
printf 'not an mpeg stream at all' >"$work/bad/BAD.MP3"
cp "$top/tests/fixtures/stereo-22k-64-id3.mp3" "$work/id3v2/SONG.MP3"

# session NAME PROGRAM OPTIONS...: one headless run with every output into $work/NAME.*
session() {
  local name=$1 program=$2; shift 2
  local o="$work/$name" status=0
  local wire=(--wire "$o.wire")
  [ "${KUVO_DIGEST_NO_WIRE:-0}" = 1 ] && wire=()
  local vcd=(--vcd "$o.vcd")
  [ "${KUVO_DIGEST_NO_VCD:-0}" = 1 ] && vcd=()
  "$build/bin/$program" --headless "$@" \
    "${wire[@]}" "${vcd[@]}" --board-log "$o.log" --sdi-dump "$o.sdi" \
    --wav "$o.wav" --console-dump "$o.txt" --screenshot "$o.png" >"$o.out" 2>"$o.err" || status=$?
  echo "$status" >"$o.status"
  for f in "$o".*; do
    [ "$f" = "$o.err" ] && continue
    printf '%s  %s\n' "$(sha256sum <"$f" | cut -c1-16)" "$(basename "$f")"
  done
}

# The test library: the sessions' outputs stay put when the bundled one changes.
samples="$top/tests/fixtures/library"
session play kuvo --drive-d "$samples" \
  --keys "500ms Down 200ms Enter 800ms I 300ms U 300ms L 300ms P 300ms K 200ms O 1s Esc 500ms shot:$work/play.mid.png"
session playlist kuvo --drive-d "$samples" --keys "500ms 2 3s Down 2s Up 1s Esc 3s"
session slow-cold kuvo --drive-d "$samples" --io-us 3 --cold-board --keys "500ms Down 200ms Down 200ms Enter 2s"
session id3v2 kuvo --drive-d "$work/id3v2" --keys "500ms Down 200ms Enter 2500ms"
session refused kuvo --drive-d "$work/bad" --keys "500ms Down 200ms Enter 1s"
session quit kuvo --drive-d "$samples" --keys "500ms Down 200ms Enter 500ms 1 1s"
session tonprobe tonprobe
session regpeek RegPeek
session regpeek-cold RegPeek --cold-board
session regblink regblink
session regpeek-none RegPeek --port none

if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$work"/. "$keep"/; fi
