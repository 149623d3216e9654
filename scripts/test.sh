#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer + UBSan) and runs
# the whole test suite on both; then what runs threads once more under
# ThreadSanitizer (ctest label "tsan": the board decodes on a worker, the WAV
# writer has a thread of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test dosbox
jobs=$(nproc)

# The DOS programs do not change with the sanitizers, so their DOSBox tests
# run once, in the plain build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_WERROR=ON >/dev/null
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_DOS=OFF -DKUVO_WERROR=ON >/dev/null
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_TSAN=ON -DKUVO_DOS=OFF -DKUVO_WERROR=ON >/dev/null

# The three builds side by side: each alone leaves cores idle while it links
# or waits on its longest file. Each build's output follows once it is done.
pids=()
trees=(build build-asan build-tsan)
targets=(all all tsan_tests)
for i in 0 1 2; do
  cmake --build "${trees[i]}" -j "$jobs" --target "${targets[i]}" >"${trees[i]}/build-output.txt" 2>&1 &
  pids+=($!)
done
failed=0
for i in 0 1 2; do
  status=0
  wait "${pids[i]}" || status=$?
  echo "== ${trees[i]}"
  cat "${trees[i]}/build-output.txt"
  [ "$status" -eq 0 ] || { echo "== ${trees[i]}: build failed ($status)"; failed=1; }
done
[ "$failed" -eq 0 ]

(cd build && ctest --output-on-failure -j "$jobs")
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L tsan --output-on-failure -j "$jobs")
