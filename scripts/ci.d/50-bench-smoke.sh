#!/usr/bin/env bash
# Builds the benchmarks and runs each once with a tiny iteration count, so that they cannot rot.
# Fails only when a benchmark does not build or does not run; ratios are printed, never judged.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}"

build=${BIGDATA_BUILD_DIR:-build/release}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata_bench bigdata_load_probe
"$build/bin/bigdata_bench" --smoke --events=1000,10000
