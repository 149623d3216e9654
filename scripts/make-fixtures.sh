#!/usr/bin/env bash
# Makes the small MP3 streams the decoder-board tests play. The outputs are
# committed; run this again only to change them (needs sox, lame and twolame).
#   name                  rate   ch  bitrate        seconds  left/right tone
#   stereo-44k-128.mp3    44100  2   128k CBR + Info 2.0     440 / 660 Hz
#   stereo-48k-320.mp3    48000  2   320k CBR       1.0     1000 / 1500 Hz
#   stereo-22k-64-id3.mp3 22050  2   64k CBR, ID3v2 2.0      500 / 700 Hz
#   mono-16k-32.mp3       16000  1   32k CBR        3.0      1000 Hz
#   mono-8k-vbr.mp3       8000   1   VBR            2.0      300 Hz
#   bass-22k-64.mp3       22050  2   64k CBR        1.0      80 / 1000 Hz
#   free-44k-360.mp3      44100  2   360k free format 0.5    400 / 800 Hz
#   layer2-32k-128.mp2    32000  2   128k Layer II  0.5      600 / 900 Hz
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

tone() {  # rate channels seconds tones... -> wav path
    local rate=$1 ch=$2 secs=$3; shift 3
    local wav="$tmp/$rate-$ch-$secs.wav"
    local synth=()
    for f in "$@"; do synth+=(sine "$f"); done
    sox -R -D -n -r "$rate" -c "$ch" -b 16 "$wav" synth "$secs" "${synth[@]}" gain -6
    echo "$wav"
}

lame --silent --nohist -b 128 "$(tone 44100 2 2 440 660)" "$out/stereo-44k-128.mp3"
lame --silent --nohist -t -b 320 "$(tone 48000 2 1 1000 1500)" "$out/stereo-48k-320.mp3"
lame --silent --nohist -t -b 64 --add-id3v2 --pad-id3v2-size 300 --tt "Fixture" --ta "kuvo" \
    "$(tone 22050 2 2 500 700)" "$out/stereo-22k-64-id3.mp3"
lame --silent --nohist -t -m m -b 32 "$(tone 16000 1 3 1000)" "$out/mono-16k-32.mp3"
lame --silent --nohist -t -m m -V 5 "$(tone 8000 1 2 300)" "$out/mono-8k-vbr.mp3"
lame --silent --nohist -t -b 64 "$(tone 22050 2 1 80 1000)" "$out/bass-22k-64.mp3"
lame --silent --nohist -t --freeformat -b 360 "$(tone 44100 2 0.5 400 800)" "$out/free-44k-360.mp3"
twolame --quiet -b 128 "$(tone 32000 2 0.5 600 900)" "$out/layer2-32k-128.mp2"
ls -l "$out"/*.mp[23]
