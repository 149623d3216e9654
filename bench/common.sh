# Shared set-up of the benchmarks: the player to run, a scratch directory
# (removed on exit) with drive D in it, and a synthesised MP3 on drive D.
# Sourced with the build directory as $1.
build=${1:-build-release}
kuvo=$(realpath "$build/bin/kuvo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/d"

# make_mp3 SECONDS KBITS NAME: a stereo 44.1 kHz piece, CBR, on drive D.
make_mp3() {
  sox -n -r 44100 -c 2 "$work/piece.wav" synth "$1" pluck 220 pluck 330 tremolo 3 40 gain -6
  lame --quiet --cbr -b "$2" "$work/piece.wav" "$work/d/$3"
  rm "$work/piece.wav"
}

# make_music_mp3 SECONDS KBITS NAME: a music-like stereo piece, wide in
# spectrum (independent pink noise per channel under a slow swell, with a
# plucked chord), CBR, on drive D: harder to code and to decode than a tone.
make_music_mp3() {
  sox -n -r 44100 -c 2 "$work/noise.wav" synth "$1" pinknoise pinknoise tremolo 0.5 60 gain -14
  sox -n -r 44100 -c 2 "$work/chord.wav" synth "$1" pluck 196 pluck 294 tremolo 3 40 gain -10
  sox -m "$work/noise.wav" "$work/chord.wav" "$work/piece.wav"
  lame --quiet --cbr -b "$2" "$work/piece.wav" "$work/d/$3"
  rm "$work/noise.wav" "$work/chord.wav" "$work/piece.wav"
}
