#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test. Exit status non-zero when
# anything fails. Further stages (sanitizers, fuzzing, the Windows build, ...) live in
# scripts/ci.d/ and run after the main suite, in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

bigdata_release_tree
bigdata_comma_locale
cmake --build "$build" -j "$(bigdata_jobs)"
(cd "$build" && ctest -j "$(bigdata_jobs)" --output-on-failure)
bigdata_skip_reasons "$build"

for stage in scripts/ci.d/*.sh; do
    [ -e "$stage" ] || continue
    echo "=== stage: $(basename "$stage")"
    bash "$stage"
done
