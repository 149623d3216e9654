#!/usr/bin/env bash
# The optimised build (Release, LTO), guided by a profile of its own playback:
# built once instrumented, it plays each file of the bundled sample library to
# a WAV and browses for a moment; then it is built again by that profile. A
# stream byte's way through the machine is the hot path, and the profile lays
# it out as playback takes it. Later runs rebuild only what changed.
# Usage: scripts/release-build.sh [build-dir] [extra cmake options...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$top/build-release}")"
shift || true
profiles="$build/pgo-profiles"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_LTO=ON -DKUVO_TESTS=OFF -DKUVO_PGO_DIR="$profiles")

if [ ! -f "$profiles/.trained" ]; then
  echo "release-build: training the build's profile"
  rm -rf "$profiles"
  cmake -S "$top" -B "$build" "${common[@]}" -DKUVO_PGO=generate "$@" >/dev/null
  cmake --build "$build" --target kuvo samples >/dev/null
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  # One file a drive, so that the same keys play each: into the root's only
  # entry, then Enter on it.
  n=0
  while IFS= read -r -d '' mp3; do
    n=$((n + 1))
    mkdir "$scratch/d$n"
    cp "$mp3" "$scratch/d$n/"
    "$build/bin/kuvo" --headless --drive-d "$scratch/d$n" --keys "500ms Right 200ms Enter 70s" \
      --wav "$scratch/out.wav" --board-log "$scratch/board.log" >/dev/null 2>&1 || true
  done < <(find "$build/samples" -iname '*.mp3' -size +400k -print0 | sort -z)
  "$build/bin/kuvo" --headless --drive-d "$build/samples" --keys "Down Down Right 2s" >/dev/null 2>&1 || true
  if [ "$n" -eq 0 ] || [ -z "$(find "$profiles" -name '*.gcda' -print -quit 2>/dev/null)" ]; then
    echo "release-build: the training left no profile" >&2
    exit 1
  fi
  touch "$profiles/.trained"
fi
cmake -S "$top" -B "$build" "${common[@]}" -DKUVO_PGO=use "$@" >/dev/null
cmake --build "$build"
