#!/usr/bin/env bash
# CI stage: builds everything for 64-bit Windows with the Microsoft C++ ABI (clang-cl, lld-link,
# Microsoft's STL from its sources, the sysroot of cmake/msvc) and runs the whole test suite under
# Wine, in a fresh Wine prefix started as the MinGW stage starts its own (its Abi.* cases build
# hosts with other runtime settings, which must fail with the library's message); then makes the
# SDK and development ZIPs of the build and tries them (scripts/windows-zips-check.sh:
# an example host built against the SDK ZIP alone, run under Wine with the development ZIP's
# stand-ins).
#
# Microsoft's STL comes from BIGDATA_MSVC_STL (default ../shared/vendor/microsoft-stl; in a clone
# of a local checkout that has none beside it, the one beside that checkout). Without it the stage
# fails in CI (CI=true) and is skipped elsewhere, with one line that says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

stl=${BIGDATA_MSVC_STL:-$(cd .. && pwd)/shared/vendor/microsoft-stl}
origin=$(git remote get-url origin 2>/dev/null || true)
if [ -z "${BIGDATA_MSVC_STL:-}" ] && [ ! -f "$stl/stl/inc/yvals_core.h" ] && [ -d "$origin" ]; then
    stl=$(cd "$origin/.." && pwd)/shared/vendor/microsoft-stl
fi
if [ ! -f "$stl/stl/inc/yvals_core.h" ]; then
    if [ "${CI:-}" = true ]; then
        echo "msvc stage: Microsoft's STL sources not found in $stl (BIGDATA_MSVC_STL)" >&2
        exit 1
    fi
    echo "msvc stage SKIPPED: Microsoft's STL sources not found in $stl (set BIGDATA_MSVC_STL)"
    exit 0
fi

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" "${BIGDATA_MSVC_PACKAGES[@]}"

build=${BIGDATA_MSVC_BUILD_DIR:-build/msvc}
started=$SECONDS
# The same fresh prefix, boot and kept-alive server as the MinGW stage.
bigdata_wine_start bigdata-msvc

# The README's steps: the preset, then a build, then (below) cpack -G ZIP in the build folder.
# Configuring builds the sysroot (cmake/msvc) first, in $build/msvc-sysroot.
cmake --preset msvc -B "$build" -DBIGDATA_MSVC_STL="$stl" -DBIGDATA_WINE="$wine"
cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataOvexWrapper bigdata_test_support
wait "$bigdata_wine_boot" || { bigdata_wine_logs; echo "wine prefix creation failed"; exit 1; }
cmake --build "$build" -j "$(bigdata_jobs)" || { bigdata_wine_logs; exit 1; }
echo "msvc build: $((SECONDS - started)) s"

tested=$SECONDS
(cd "$build" && ctest -j "$(bigdata_jobs)" --output-on-failure) || { bigdata_wine_logs; exit 1; }
bigdata_skip_reasons "$build"
echo "msvc tests: $((SECONDS - tested)) s"
bigdata_wine_restarts

# The two ZIPs, unpacked and tried as a host team would.
zips=$SECONDS
BIGDATA_WINE=$wine scripts/windows-zips-check.sh "$build" || { bigdata_wine_logs; exit 1; }
echo "msvc ZIPs: $((SECONDS - zips)) s"
# Both configurations in one prefix, each host configuration with its own DLL.
scripts/windows-configs-check.sh "$build"
echo "msvc stage passed in $((SECONDS - started)) s"
