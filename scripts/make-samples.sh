#!/usr/bin/env bash
# Makes the bundled library shown as drive D into OUT-DIR (the build runs it
# into the build tree): a few public-domain pieces played by the small
# synthesiser of scripts/tunes.py, a minute or so each, in a directory per
# composer or tradition, and the short test signals in TEST\. Several sample
# rates and bit rates (one file VBR, one mono), ID3v1 tags in Latin and in
# Cyrillic (code page 866, as a DOS machine holds them), one ID3v2 tag in front.
# Deterministic: sox runs with a fixed seed and nothing depends on the time,
# so the same sox and lame give the same bytes. Needs sox, lame, python3.
#
#   scripts/make-samples.sh OUT-DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: scripts/make-samples.sh OUT-DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$1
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

# ---- the test signals, in TEST\ ---------------------------------------------------
with_tag tone TEST/TONE440.MP3 "-b 128" "Tone 440 Hz" "Kuvo Test Signals" "Bench Pieces" 2024 \
    "8 s, 128 kbit/s, 44.1 kHz" Electronic
with_tag chord TEST/CHORD.MP3 "-b 64" "C Major Chord" "Kuvo Test Signals" "Bench Pieces" 2024 \
    "10 s, 64 kbit/s, 22.05 kHz" Ambient
with_tag sweep TEST/SWEEP.MP3 "-V 4" "Sine Sweep" "Kuvo Test Signals" "Bench Pieces" 2023 \
    "VBR, 44.1 kHz" Noise
encode noise TEST/NOISE.MP3 -b 192 --id3v1-only        # no tag
encode beeps TEST/BEEPS.MP3 -b 32 -m m --id3v1-only    # no tag, mono
with_tag folk TEST/RUSSIAN.MP3 "-b 96 --tn 7" "title" "artist" "Kuvo" 1999 "CP866 tag, track 7" Folk
cp866_field "$work/tree/TEST/RUSSIAN.MP3" 3 'Русская песня'
cp866_field "$work/tree/TEST/RUSSIAN.MP3" 33 'Ансамбль'
# A host name DOS cannot hold: drive D shows it under an alias.
with_tag tone "TEST/Long Sample Name.mp3" "-b 64 --resample 22.05" "Long Host Name" \
    "Kuvo Test Signals" "Bench Pieces" 2024 "shown as LONGSA~1.MP3" Other
with_tag riff TEST/RIFF.MP3 "-b 192" "Sawtooth Riff" "The Oscillators" "Rock" 2022 \
    "192 kbit/s" Rock
with_tag hum TEST/HUM.MP3 "-b 24 -m m" "Hum" "The Oscillators" "Rock" 2022 \
    "MPEG 2.5, 11.025 kHz, mono" "Hard Rock"
with_tag calm TEST/CALM.MP3 "-b 32 -m m --tn 3" "Calm" "Kuvo Test Signals" "Quiet" 2021 \
    "16 kHz mono, track 3" Meditative
encode folk TEST/UNTAGGED.MP3 -b 64 --id3v1-only  # no tag

# ---- the music -------------------------------------------------------------------
tune() {  # tune NAME RATE: the tune as $work/NAME.wav
    python3 "$here/tunes.py" "$1" "$2" "$work/$1.wav"
}
tune bach 44100
tune mozart 32000
tune beethoven 48000
tune greensleeves 22050
tune frere 24000
tune korobeiniki 44100
tune bereza 16000

with_tag bach BACH/PRELUDE.MP3 "-b 128 --tn 1" "Prelude in C major, BWV 846" "Johann Sebastian Bach" \
    "The Well-Tempered Clavier I" 1722 "44.1 kHz, 128 kbit/s" Classical
with_tag mozart MOZART/SONATA.MP3 "-b 96 --tn 16" "Sonata in C major, K. 545" "Wolfgang Amadeus Mozart" \
    "Piano Sonatas" 1788 "32 kHz, 96 kbit/s" Classical
with_tag beethoven BEETHOVN/ODETOJOY.MP3 "-b 192 --tn 4" "Ode to Joy" "Ludwig van Beethoven" \
    "Symphony No. 9" 1824 "48 kHz, 192 kbit/s" Classical
# An ID3v2 tag in front of the first frame (the ID3v1 tag at the end as well).
encode greensleeves FOLK/GREENSLV.MP3 -b 64 --add-id3v2 --tn 1 --tt "Greensleeves" --ta "Traditional" \
    --tl "English and French Folk Tunes" --ty 1580 --tc "22.05 kHz, 64 kbit/s, ID3v2" --tg Folk
with_tag frere FOLK/FRERE.MP3 "-V 5 --tn 2" "Frere Jacques (a round)" "Traditional" \
    "English and French Folk Tunes" 1780 "24 kHz, VBR" Folk
# Cyrillic tags as CP866 bytes, as a DOS machine would hold them.
with_tag korobeiniki RUSSIAN/KOROBEIN.MP3 "-V 2 --tn 1" "title" "artist" "album" 1861 \
    "44.1 kHz VBR, CP866 tag" Folk
cp866_field "$work/tree/RUSSIAN/KOROBEIN.MP3" 3 'Коробейники'
cp866_field "$work/tree/RUSSIAN/KOROBEIN.MP3" 33 'Русская народная песня'
cp866_field "$work/tree/RUSSIAN/KOROBEIN.MP3" 63 'Русские песни'
with_tag bereza RUSSIAN/BEREZA.MP3 "-b 32 -m m --tn 2" "title" "artist" "album" 1790 \
    "16 kHz mono, CP866 tag" Folk
cp866_field "$work/tree/RUSSIAN/BEREZA.MP3" 3 'Во поле берёза стояла'
cp866_field "$work/tree/RUSSIAN/BEREZA.MP3" 33 'Русская народная песня'
cp866_field "$work/tree/RUSSIAN/BEREZA.MP3" 63 'Русские песни'

cat > "$work/tree/README.TXT" <<'TEXT'
Music for kuvo, shown as drive D.

Public-domain pieces played by a small synthesiser (sox) and encoded with
lame when kuvo is built, by scripts/make-samples.sh:

  BACH\PRELUDE.MP3      Prelude in C major (44.1 kHz, 128 kbit/s)
  MOZART\SONATA.MP3     Sonata in C major, K. 545 (32 kHz, 96 kbit/s)
  BEETHOVN\ODETOJOY.MP3 Ode to Joy (48 kHz, 192 kbit/s)
  FOLK\GREENSLV.MP3     Greensleeves (22.05 kHz, 64 kbit/s, ID3v2 tag)
  FOLK\FRERE.MP3        Frere Jacques, a round (24 kHz, VBR)
  RUSSIAN\KOROBEIN.MP3  Korobeiniki (44.1 kHz, VBR)
  RUSSIAN\BEREZA.MP3    Vo pole beryoza stoyala (16 kHz, mono)

The two Russian songs carry their tags in Cyrillic (code page 866). 2 in
a directory plays its tagged files as a playlist.

TEST\ holds short test signals: tones, chords, sweeps and noise, 5 to 12 s
each, at 11.025 to 44.1 kHz, some untagged, one named too long for DOS
("Long Sample Name.mp3", listed as LONGSA~1.MP3).
TEXT
sed -i 's/$/\r/' "$work/tree/README.TXT"

rm -rf "$out"
mkdir -p "$out"
cp -R "$work/tree/." "$out/"
