#!/usr/bin/env bash
# Locking checked by the compiler: the product library (every subsystem, the catalogue included),
# the stand-ins and the threaded tests built with clang's -Wthread-safety and -Werror (preset
# thread-safety), so that state read or written without the lock that its annotation names, or
# with a shared hold where an exclusive one is needed, fails the stage.
#
# BIGDATA_THREAD_SAFETY_BUILD_DIR: build folder (default build/thread-safety).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" clang

build=${BIGDATA_THREAD_SAFETY_BUILD_DIR:-build/thread-safety}
start=$SECONDS
echo "--- clang thread-safety analysis: build"
cmake --preset thread-safety -B "$build" > /dev/null
cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataOvexWrapper bigdata_concurrency_tests
echo "--- thread-safety stage done after $((SECONDS - start)) s"
