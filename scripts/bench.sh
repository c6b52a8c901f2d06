#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; ends with a short table: each scenario, its
# floor measured in the same run, the ratio, the target and whether it was met; and draws it,
# with throughput against threads, in $build/bench.svg. Extra arguments go to the benchmark
# program (--events=1000,10000, --benchmark_filter=Report, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" python3-matplotlib

build=${BIGDATA_BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBIGDATA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata_bench bigdata_load_probe
# Repetitions in random order, so that a product figure and its floor meet the same noise; the
# table takes the best repetition of each (the median for ratios, speed-ups and latencies).
"$build/bin/bigdata_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --chart-data="$build/bench.json" "$@"
# The Debian interpreter, which the Debian package serves (not one earlier on PATH).
/usr/bin/python3 scripts/bench-chart.py "$build/bench.json" "$build/bench.svg"
echo "Chart: $build/bench.svg"
