#!/usr/bin/env bash
# Builds the programs (optimised, without the tests) and opens the player on
# the bundled sample library. Extra arguments go to kuvo (e.g. --drive-d ~/music).
# --dos first: KUVO.COM itself, the DOS binary, on dosrun's CPU instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_LTO=ON -DKUVO_TESTS=OFF >/dev/null
cmake --build build-release
if [ "${1:-}" = "--dos" ]; then
  shift
  exec build-release/bin/dosrun "$@" build-release/dos/KUVO.COM
fi
exec build-release/bin/kuvo "$@"
