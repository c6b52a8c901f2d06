#!/usr/bin/env bash
# CI stage: builds the benchmarks and runs each once with a tiny iteration count, so that they
# cannot rot. It judges no ratio and no time: it fails only when a benchmark does not build or
# does not run. The summary judges no row of such a tiny run: its result column shows "-"
# (scripts/bench.sh measures against the targets; docs/benchmarks.md).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_release_tree
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata_bench bigdata_load_probe
echo "benchmark smoke run: every scenario once; no ratio or time is judged"
# Debian builds libbenchmark without NDEBUG, and the library says so at each start
# ("***WARNING*** Library was built as DEBUG"). Only its own code is built that way, not ours,
# and this run times nothing, so the line is left out.
"$build/bin/bigdata_bench" --smoke --events=1000,10000 2>&1 |
    { grep -v '^\*\*\*WARNING\*\*\* Library was built as DEBUG' || true; }
