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

# cpu_ns PID: the time the process's threads have run, in nanoseconds, from
# the scheduler's own accounting (user and system time in /proc/PID/stat come
# in 10 ms ticks, a twentieth of an idle target over 20 s).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# private_display WxH: an Xvfb of its own in the background (Xvfb picks a free
# number and writes it to fd 3), stopped on exit; sets $display.
private_display() {
  Xvfb -displayfd 3 -screen 0 "$1"x24 -nolisten tcp >/dev/null 2>&1 3>"$work/display" &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
  display=":$(head -1 "$work/display")"
}
