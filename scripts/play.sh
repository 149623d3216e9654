#!/usr/bin/env bash
# Builds the programs (optimised, without the tests) and opens the player on
# the bundled sample library. Extra arguments go to kuvo (e.g. --drive-d ~/music).
# It stays in the directory it was started from, so that relative paths and
# the window's captures (Ctrl+F5, Ctrl+F6) are where the user is.
# --dos first: KUVO.COM itself, the DOS binary, on dosrun's CPU instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" build
"$top/scripts/release-build.sh" "$top/build-release"
if [ "${1:-}" = "--dos" ]; then
  shift
  exec "$top/build-release/bin/dosrun" "$@" "$top/build-release/dos/KUVO.COM"
fi
exec "$top/build-release/bin/kuvo" "$@"
