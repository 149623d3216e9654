#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer + UBSan) and
# runs them in parallel from their committed corpora, then prints executions
# and findings per target. Exit status 1 when anything was found.
#
#   scripts/fuzz.sh [SECONDS] [TARGET[:WORKERS]...]
#
# SECONDS per target (default 60); TARGETs default to all, one worker each.
# Workers of one target share its working corpus. Findings (inputs that crash,
# fail a check, time out or run out of memory) go to build-fuzz/findings/TARGET/;
# replay one with build-fuzz/bin/TARGET_fuzzer FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
all=(wire differential key_poll stream playlist tag_header key_script options)
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${all[@]}")

scripts/install-deps.sh build fuzz
build=$root/build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKUVO_FUZZ=ON -DKUVO_DOS=OFF -DKUVO_TESTS=OFF >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" >/dev/null

dict_of() {
  case $1 in
    key_script) echo fuzz/dict/key_script.dict ;;
    options) echo fuzz/dict/options.dict ;;
    *) echo fuzz/dict/mpeg.dict ;;
  esac
}
# Room for a few files or a few thousand port operations.
max_len_of() {
  case $1 in
    playlist) echo 16384 ;;
    stream) echo 8192 ;;
    key_script | options) echo 1024 ;;
    differential) echo 2048 ;;
    *) echo 4096 ;;
  esac
}

logs=$build/fuzz-logs
mkdir -p "$logs"
# Findings of earlier runs stay for replay but are not this run's.
started=$build/fuzz-logs/started
touch "$started"
pids=()
targets=()
for want in "${wanted[@]}"; do
  target=${want%%:*}
  workers=1
  [ "$want" = "$target" ] || workers=${want#*:}
  [ -f "fuzz/${target}_fuzzer.cpp" ] || { echo "fuzz.sh: no target \"$target\"" >&2; exit 2; }
  targets+=("$target")
  rm -f "$logs/$target".*.log
  work=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$work" "$findings"
  for ((w = 1; w <= workers; w++)); do
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/bin/${target}_fuzzer" "$work" "fuzz/corpus/$target" \
      -dict="$(dict_of "$target")" -max_len="$(max_len_of "$target")" \
      -max_total_time="$seconds" -timeout=25 -report_slow_units=25 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 \
      >"$logs/$target.$w.log" 2>&1 &
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

status=0
printf '%-14s %12s %10s %9s\n' target executions exec/s findings
for target in "${targets[@]}"; do
  executions=0
  for log in "$logs/$target".*.log; do
    # The final stats of a run that ended normally, else its last progress line.
    n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)/\1/p' "$log" | tail -1)
    [ -n "$n" ] || n=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
    executions=$((executions + ${n:-0}))
  done
  found=$(find "$build/findings/$target" -type f -newer "$started" | wc -l)
  printf '%-14s %12d %10d %9d\n' "$target" "$executions" $((executions / seconds)) "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$build/findings/$target" -type f -newer "$started" | sed 's/^/  /'
    grep -h -m1 -A1 -E "fuzz check failed|ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error" \
      "$logs/$target".*.log | sed 's/^/  /' || true
  fi
done
exit $status
