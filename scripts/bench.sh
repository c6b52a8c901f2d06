#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; ends with a short table: each scenario, its
# floor measured in the same run, the ratio, the target and whether it was met. Extra arguments go
# to the benchmark program (--events=1000,10000, --benchmark_filter=Report, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}"

build=${BIGDATA_BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBIGDATA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata_bench bigdata_load_probe
# Repetitions in random order, so that a product figure and its floor meet the same noise; the
# table takes the best repetition of each.
"$build/bin/bigdata_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true "$@"
