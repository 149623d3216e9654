#!/usr/bin/env bash
# A profile-guided build of the player for the benchmarks: build-pgo (Release,
# LTO) instrumented, trained on the two inputs of full_stack.sh (a minute of
# each, played headless to a WAV as the benchmark does) and on an idle
# browser, then built again optimised by the profiles. Not for CI.
# Usage: bench/pgo_build.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-pgo}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_LTO=ON -DKUVO_TESTS=OFF -DKUVO_DOS=OFF \
  -DKUVO_MAN=OFF -DKUVO_PGO=generate >/dev/null
rm -rf "$build/pgo-profiles"
cmake --build "$build" -j6 >/dev/null
source "$top/bench/common.sh" "$build"
mkdir "$work/tone" "$work/music"
make_mp3 60 320 ONE.MP3
mv "$work/d/ONE.MP3" "$work/tone/"
make_music_mp3 60 320 ONE.MP3
mv "$work/d/ONE.MP3" "$work/music/"
for input in tone music; do
  "$build/bin/kuvo" --headless --drive-d "$work/$input" --keys "500ms Right 200ms Enter 61s" --wav "$work/out.wav" \
    --board-log "$work/board.log" 2>/dev/null
done
"$build/bin/kuvo" --headless --drive-d "$work/d" --keys "2s" 2>/dev/null >/dev/null
cmake -S "$top" -B "$build" -DKUVO_PGO=use >/dev/null
cmake --build "$build" -j6 >/dev/null
echo "$build: optimised by the profiles of $(find "$build/pgo-profiles" -name '*.gcda' | wc -l) objects"
