#!/usr/bin/env bash
# Wire throughput: SDI bytes per second through SDIWrite into the board's wire
# decoder, decoding off (bench/wire_bench.cpp). Target: at least 100 MB/s.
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
