#!/usr/bin/env bash
# Builds everything and opens the player on the bundled sample library.
# Extra arguments go to kuvo (e.g. --drive-d ~/music).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
exec build/bin/kuvo "$@"
