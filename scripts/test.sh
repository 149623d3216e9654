#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer + UBSan) and runs
# the whole test suite on both; then the decoder board's tests once more under
# ThreadSanitizer, since the board decodes on a thread of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The DOS programs do not change with the sanitizers, so their DOSBox tests
# run once, above.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_DOS=OFF -DKUVO_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_TSAN=ON -DKUVO_DOS=OFF -DKUVO_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target board_tests
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L board --output-on-failure -j "$jobs")
# The WAV writer's thread: its own tests and the programs' end-to-end runs.
cmake --build build-tsan -j "$jobs" --target app_wav_sink_test app_port_batch_test app_headless_test
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs" -R '^(WavFile|Sessions/PortBatch|HeadlessRun)\.')
