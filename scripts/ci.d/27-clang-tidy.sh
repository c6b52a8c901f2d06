#!/usr/bin/env bash
# clang-tidy stage: the checks in .clang-tidy over every product source of this system (the
# library's own folders; not the stand-ins, tests or tools). Any finding fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" clang clang-tidy

build=${BIGDATA_TIDY_BUILD_DIR:-build/tidy}
start=$SECONDS
# A clang configuration, so that the compile commands carry only flags clang knows; configuring
# writes the generated headers, and nothing needs to be built.
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBIGDATA_BUILD_TESTS=OFF -DBIGDATA_BUILD_BENCHMARKS=OFF -DBIGDATA_BUILD_TOOLS=OFF \
    -DBIGDATA_INSTALL=OFF > /dev/null
# From the tree itself (no git needed: the stage also runs on an unpacked copy).
mapfile -t sources < <(find platform common reportmap catalogue channels router -name '*.cpp' \
    ! -name '*_windows.cpp' | sort)
if [ ${#sources[@]} -eq 0 ]; then
    echo "clang-tidy: no product sources found under $PWD" >&2
    exit 1
fi
echo "--- clang-tidy: ${#sources[@]} files"
run-clang-tidy -quiet -p "$build" -j "$(bigdata_jobs)" "${sources[@]/#/$PWD/}" \
    > "$build/clang-tidy.log" 2>&1 || status=$?
if [ "${status:-0}" -ne 0 ] || grep -q 'warning:\|error:' "$build/clang-tidy.log"; then
    grep -A4 'warning:\|error:' "$build/clang-tidy.log" || cat "$build/clang-tidy.log"
    echo "clang-tidy found problems (full log: $build/clang-tidy.log)"
    exit 1
fi
echo "--- clang-tidy: no findings, after $((SECONDS - start)) s"
