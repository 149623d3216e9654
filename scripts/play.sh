#!/usr/bin/env bash
# Builds the programs (optimised, without the tests) and opens the player on
# the bundled sample library. Extra arguments go to kuvo (e.g. --drive-d ~/music).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKUVO_LTO=ON -DKUVO_TESTS=OFF >/dev/null
cmake --build build-release
exec build-release/bin/kuvo "$@"
