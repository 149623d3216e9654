#!/usr/bin/env bash
# Rebuilds samples/, the bundled library shown as drive D: short synthesised
# pieces (tones, chords, sweeps, noise) encoded at several bit rates and sample
# rates, most with ID3v1 tags, in a small tree. Deterministic: sox runs with a
# fixed seed and nothing depends on the time, so the same sox and lame give the
# same bytes. Needs sox, lame, python3.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

synth() {  # synth NAME RATE CHANNELS SOX-EFFECTS...
    local name=$1 rate=$2 channels=$3
    shift 3
    sox -R -n -r "$rate" -c "$channels" -b 16 "$work/$name.wav" "$@"
}

encode() {  # encode WAV TARGET LAME-OPTIONS...
    local wav=$1 target=$2
    shift 2
    mkdir -p "$(dirname "$work/tree/$target")"
    lame --quiet --nohist "$@" "$work/$wav.wav" "$work/tree/$target"
}

# ---- sound ------------------------------------------------------------------
synth tone 44100 2 synth 8 sine 440 fade t 0.05 8 0.5 gain -6
synth chord 22050 2 synth 10 sine 261.63 sine mix 329.63 sine mix 392.00 \
    tremolo 2 30 fade t 0.2 10 1 gain -3
synth sweep 44100 2 synth 6 sine 100-6000 fade t 0.1 6 0.3 gain -8
synth noise 44100 2 synth 5 pinknoise sinc 300-3000 fade t 0.5 5 1 gain -10
synth beeps 16000 1 synth 0.25 square 880 pad 0 0.25 repeat 11 gain -12
synth riff 44100 2 synth 5 sawtooth 110 sawtooth mix 164.81 gain -8 tremolo 4 60 \
    lowpass 2500 fade t 0.05 5 0.5 gain -6
synth calm 16000 1 synth 12 sine 220 sine mix 330 tremolo 0.5 40 fade t 1 12 2 gain -6
synth hum 11025 1 synth 6 triangle 196 vol 0.4 fade t 0.3 6 1
synth folk 22050 2 synth 6 pluck 196 pluck mix 246.94 tremolo 3 20 fade t 0.01 6 1.5 gain -3

# ---- MP3 files ----------------------------------------------------------------
with_tag() {  # with_tag WAV TARGET "LAME-OPTIONS" TITLE ARTIST ALBUM YEAR COMMENT GENRE
    local wav=$1 target=$2 options=$3
    # shellcheck disable=SC2086
    encode "$wav" "$target" $options --id3v1-only --tt "$4" --ta "$5" --tl "$6" --ty "$7" \
        --tc "$8" --tg "$9"
}

# Writes TEXT (UTF-8) as CP866 bytes into the ID3v1 field at OFFSET of the tag,
# 30 bytes filled out with NULs: lame keeps only Latin-1 text in its tags.
cp866_field() {  # cp866_field FILE OFFSET TEXT
    python3 - "$1" "$2" "$3" <<'PY'
import sys
path, offset, text = sys.argv[1], int(sys.argv[2]), sys.argv[3]
field = text.encode("cp866")[:30].ljust(30, b"\0")
with open(path, "r+b") as f:
    f.seek(-128, 2)
    assert f.read(3) == b"TAG"
    f.seek(-128 + offset, 2)
    f.write(field)
PY
}

with_tag tone TONE440.MP3 "-b 128" "Tone 440 Hz" "Kuvo Test Signals" "Bench Pieces" 2024 \
    "8 s, 128 kbit/s, 44.1 kHz" Electronic
with_tag chord CHORD.MP3 "-b 64" "C Major Chord" "Kuvo Test Signals" "Bench Pieces" 2024 \
    "10 s, 64 kbit/s, 22.05 kHz" Ambient
with_tag sweep SWEEP.MP3 "-V 4" "Sine Sweep" "Kuvo Test Signals" "Bench Pieces" 2023 \
    "VBR, 44.1 kHz" Noise
encode noise NOISE.MP3 -b 192 --id3v1-only        # no tag
encode beeps BEEPS.MP3 -b 32 -m m --id3v1-only    # no tag, mono
# Cyrillic title and artist as CP866 bytes, as a DOS machine would hold them.
with_tag folk RUSSIAN.MP3 "-b 96 --tn 7" "title" "artist" "Kuvo" 1999 "CP866 tag, track 7" Folk
cp866_field "$work/tree/RUSSIAN.MP3" 3 'Русская песня'
cp866_field "$work/tree/RUSSIAN.MP3" 33 'Ансамбль'
# A host name DOS cannot hold: drive D shows it under an alias.
with_tag tone "Long Sample Name.mp3" "-b 64 --resample 22.05" "Long Host Name" \
    "Kuvo Test Signals" "Bench Pieces" 2024 "shown as LONGSA~1.MP3" Other

with_tag riff MUSIC/ROCK/RIFF.MP3 "-b 192" "Sawtooth Riff" "The Oscillators" "Rock" 2022 \
    "192 kbit/s" Rock
with_tag hum MUSIC/ROCK/HUM.MP3 "-b 24 -m m" "Hum" "The Oscillators" "Rock" 2022 \
    "MPEG 2.5, 11.025 kHz, mono" "Hard Rock"
with_tag calm MUSIC/CALM.MP3 "-b 32 -m m --tn 3" "Calm" "Kuvo Test Signals" "Quiet" 2021 \
    "16 kHz mono, track 3" Meditative
encode folk MUSIC/UNTAGGED.MP3 -b 64 --id3v1-only  # no tag

cat > "$work/tree/README.TXT" <<'TEXT'
Sample library for kuvo, shown as drive D.

Synthesised with sox and encoded with lame by scripts/make-samples.sh;
rebuild them with that script. Tones, chords, sweeps and noise, 5 to 12 s
each, at several bit rates (24 to 192 kbit/s, one VBR) and sample rates
(44.1, 22.05, 16 and 11.025 kHz, some mono). Most carry an ID3v1 tag;
NOISE.MP3, BEEPS.MP3 and MUSIC\UNTAGGED.MP3 do not. RUSSIAN.MP3 has its
title and artist in code page 866. "Long Sample Name.mp3" is too long for
DOS and is listed as LONGSA~1.MP3.
TEXT
sed -i 's/$/\r/' "$work/tree/README.TXT"

rm -rf "$out"
mkdir -p "$out"
cp -R "$work/tree/." "$out/"
du -sh "$out"
