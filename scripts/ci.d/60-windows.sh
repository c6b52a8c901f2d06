#!/usr/bin/env bash
# CI stage: cross-builds everything for 64-bit Windows with MinGW-w64 and runs the whole test
# suite under Wine, in a fresh Wine prefix in a temporary folder, then makes the SDK and
# development ZIPs of the build and tries them (scripts/windows-zips-check.sh). Fails on any
# failing test.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" g++-mingw-w64-x86-64-posix wine64 googletest

build=${BIGDATA_WINDOWS_BUILD_DIR:-build/windows}
started=$SECONDS
bigdata_wine_start bigdata-wine

# The README's steps: the preset, then a build, then (below) cpack -G ZIP in the build folder.
cmake --preset windows -B "$build" -DBIGDATA_WINE="$wine"
cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataOvexWrapper bigdata_test_support
# Test discovery runs each test program under Wine, so the prefix must be ready from here on.
wait "$bigdata_wine_boot" || { bigdata_wine_logs; echo "wine prefix creation failed"; exit 1; }
cmake --build "$build" -j "$(bigdata_jobs)" || { bigdata_wine_logs; exit 1; }
echo "windows build: $((SECONDS - started)) s"

# Programs export nothing: the core they link is compiled without the export macro.
objdump=$(bigdata_cache "$build" CMAKE_OBJDUMP)
for program in "$build"/bin/*.exe; do
    if "$objdump" -p "$program" | grep 'The Export Tables' > /dev/null; then
        echo "$(basename "$program") exports symbols"; exit 1
    fi
done

tested=$SECONDS
(cd "$build" && ctest -j "$(bigdata_jobs)" --output-on-failure) || { bigdata_wine_logs; exit 1; }
bigdata_skip_reasons "$build"
echo "windows tests: $((SECONDS - tested)) s"
bigdata_wine_restarts

# The two ZIPs, unpacked and tried as a host team would (an example host built against the SDK
# ZIP alone, run under Wine with the development ZIP's stand-ins).
zips=$SECONDS
BIGDATA_WINE=$wine scripts/windows-zips-check.sh "$build" || { bigdata_wine_logs; exit 1; }
echo "windows ZIPs: $((SECONDS - zips)) s"
# Both configurations in one prefix, each host configuration with its own DLL.
scripts/windows-configs-check.sh "$build"
echo "windows stage passed in $((SECONDS - started)) s"
