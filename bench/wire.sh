#!/usr/bin/env bash
# Wire throughput: SDI bytes per second through SDIWrite into the board's wire
# decoder, decoding off (bench/wire_bench.cpp), and the instructions a byte
# takes (callgrind, the difference between two runs of 1 and 2 Mbytes, so that
# start-up and the end drop out): the figure that does not move with the machine.
# Target: at least 100 MB/s.
# Usage: bench/wire.sh [build-dir]
set -euo pipefail
build=${1:-build-release}
bench="$build/bin/wire_bench"
[ -x "$bench" ] || { echo "no $bench: build with Google Benchmark installed (libbenchmark-dev)" >&2; exit 2; }
json=$("$bench" --benchmark_repetitions=5 --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null)
rate=$(printf '%s\n' "$json" | python3 -c '
import json, sys
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "aggregate" and b["aggregate_name"] == "median"]
print(runs[0]["bytes_per_second"] / 1e6)')
printf 'SDI through SDIWrite: %.1f MB/s, median of 5 (target >= 100 MB/s)\n' "$rate"

if ! command -v valgrind >/dev/null; then
  echo 'instructions a byte: no valgrind'
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# instructions BYTES: every instruction of one run that sends BYTES bytes.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$bench" --bytes "$1" >/dev/null 2>"$work/log"
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/log"
}
one=$(instructions 1048576)
two=$(instructions 2097152)
printf 'instructions a byte : %.1f (callgrind)\n' "$(echo "($two - $one) / 1048576" | bc -l)"
