#!/usr/bin/env bash
# The main job: installs what the build needs, builds the library and runs it on the example
# config.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}"

build=${BIGDATA_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataMapUtil_test
"$build/bin/BigdataMapUtil_test" --gtest_filter='*ExampleFile*'
