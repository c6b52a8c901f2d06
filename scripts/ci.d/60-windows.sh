#!/usr/bin/env bash
# CI stage: cross-builds everything for 64-bit Windows with MinGW-w64 and runs the whole test
# suite under Wine, in a fresh Wine prefix in a temporary folder, then makes the SDK and
# development ZIPs of the build and tries them (scripts/windows-zips-check.sh). Fails on any
# failing test.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" g++-mingw-w64-x86-64-posix wine64 googletest

wine=$(dpkg -L wine64 | grep -m 1 '/wine64$' || true)
wineserver=$(dpkg -L wine64 | grep -m 1 '/wineserver64$' || true)
[ -x "$wine" ] && [ -x "$wineserver" ] || { echo "wine64 launcher not found"; exit 1; }

build=${BIGDATA_WINDOWS_BUILD_DIR:-build/windows}
work=$(mktemp -d "${TMPDIR:-/tmp}/bigdata-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# Wine names files in the locale's character set; the tests' non-ASCII folder names need UTF-8,
# whatever locale the stage starts in.
export LC_ALL=C.UTF-8
# No Mono or Gecko: nothing here needs them, and the prefix must not try to fetch them.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

started=$SECONDS
# The prefix is made by one boot, which runs as soon as the first program starts in the new prefix,
# and is left to settle: a "wineboot --init" of its own would boot it a second time, with a second
# service manager beside the first. When every program of that boot has ended, the server writes
# the registry and exits, and "wineserver -w" returns. Only then does the server for the rest of
# the stage start, kept alive throughout ("-p") rather than one per burst of test programs; its
# session starts once, with the first program. This all runs while CMake configures and the
# libraries compile.
mkdir -p "$WINEPREFIX"
{
    "$wine" cmd.exe /c exit >"$work/wineboot.log" 2>&1 &&
        timeout 120 "$wineserver" -w >>"$work/wineboot.log" 2>&1 &&
        "$wineserver" -p >"$work/wineserver.log" 2>&1 &&
        "$wine" cmd.exe /c exit >>"$work/wineboot.log" 2>&1
} &
boot=$!
# What Wine printed at start-up and what its server printed: a failure under Wine shows them.
wine_logs() {
    local log
    for log in wineboot wineserver wine-run; do
        [ -s "$work/$log.log" ] && { echo "--- $log.log"; cat "$work/$log.log"; }
    done
    return 0
}
# wine-run.sh notes here each program it started again after Wine failed to start it.
export BIGDATA_WINE_RUN_LOG=$work/wine-run.log

# The README's steps: the preset, then a build, then (below) cpack -G ZIP in the build folder.
cmake --preset windows -B "$build" -DBIGDATA_WINE="$wine"
cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataOvexWrapper bigdata_test_support
# Test discovery runs each test program under Wine, so the prefix must be ready from here on.
wait "$boot" || { wine_logs; echo "wine prefix creation failed"; exit 1; }
cmake --build "$build" -j "$(bigdata_jobs)" || { wine_logs; exit 1; }
echo "windows build: $((SECONDS - started)) s"

# Programs export nothing: the core they link is compiled without the export macro.
objdump=$(sed -n 's/^CMAKE_OBJDUMP:[A-Z]*=//p' "$build/CMakeCache.txt")
for program in "$build"/bin/*.exe; do
    if "$objdump" -p "$program" | grep 'The Export Tables' > /dev/null; then
        echo "$(basename "$program") exports symbols"; exit 1
    fi
done

tested=$SECONDS
(cd "$build" && ctest -j "$(bigdata_jobs)" --output-on-failure) || { wine_logs; exit 1; }
bigdata_skip_reasons "$build"
echo "windows tests: $((SECONDS - tested)) s"
if [ -s "$BIGDATA_WINE_RUN_LOG" ]; then
    echo "programs started again after Wine failed to start them:"
    cat "$BIGDATA_WINE_RUN_LOG"
fi

# The two ZIPs, unpacked and tried as a host team would (an example host built against the SDK
# ZIP alone, run under Wine with the development ZIP's stand-ins).
zips=$SECONDS
BIGDATA_WINE=$wine scripts/windows-zips-check.sh "$build" || { wine_logs; exit 1; }
echo "windows ZIPs: $((SECONDS - zips)) s"
echo "windows stage passed in $((SECONDS - started)) s"
