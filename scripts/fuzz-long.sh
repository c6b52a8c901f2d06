#!/usr/bin/env bash
# Runs the fuzz targets longer than CI does, on this machine.
#
#   scripts/fuzz-long.sh [seconds per target] [target...]
#
# Defaults: 600 s per target, all five targets. Findings land in build/fuzz/artifacts/; copy each
# into fuzz/corpus/<target>/ as a regression case once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
export BIGDATA_FUZZ_SECONDS=${1:-600}
shift || true
if [ $# -gt 0 ]; then
    export BIGDATA_FUZZ_TARGETS="$*"
fi
exec bash scripts/ci.d/30-fuzz.sh
