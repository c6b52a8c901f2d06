#!/usr/bin/env bash
# Builds the benchmarks and runs each once with a tiny iteration count, so that they cannot rot.
# Fails only when a benchmark does not build or does not run; ratios are printed, never judged.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_release_tree
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata_bench bigdata_load_probe
"$build/bin/bigdata_bench" --smoke --events=1000,10000
