#!/usr/bin/env bash
# CI stage: builds everything for 64-bit Windows with the Microsoft C++ ABI (clang-cl, lld-link,
# Microsoft's STL from its sources, the sysroot of cmake/msvc) and runs the whole test suite under
# Wine, in a fresh Wine prefix started as the MinGW stage starts its own; checks that the objects
# the DLL is made of carry the runtime-mismatch records and that the linker enforces them; then
# makes the SDK and development ZIPs of the build and tries them (scripts/windows-zips-check.sh:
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

# The runtime-mismatch records. A linker reads them from the objects and keeps none in the DLL,
# so they are checked where they live: in every object the DLL is linked from. Then an object
# built for the other iterator-debugging level must not link with them.
objects=("$build"/CMakeFiles/bigdata_core_objects.dir/*/*.obj)
[ -f "${objects[0]}" ] || { echo "no objects of the DLL in $build"; exit 1; }
for object in "${objects[@]}"; do
    strings=$(llvm-strings-19 "$object")
    for record in '/FAILIFMISMATCH:"_ITERATOR_DEBUG_LEVEL=0"' '/FAILIFMISMATCH:"RuntimeLibrary=MD_DynamicRelease"'; do
        grep -qF "$record" <<< "$strings" || { echo "$object lacks $record"; exit 1; }
    done
done
cat > "$work/mismatch.cpp" <<'SOURCE'
#include <BigdataOvexWrapper/BigdataMapUtil.h>
int main() { return BigdataMapUtil::GetInstance().IsOvexIdMaped(0) ? 0 : 1; }
SOURCE
if "$build/msvc-tools/clang-cl" $(bigdata_cache "$build" CMAKE_CXX_FLAGS) \
    /MD /EHsc -D_ITERATOR_DEBUG_LEVEL=1 -DBIGDATA_OVEX_STATIC_DEFINE /Iinclude /Iinclude/BigdataOvexWrapper \
    /Iplatform /I"$build/generated" /c /Fo"$work/mismatch.obj" -- "$work/mismatch.cpp" >/dev/null &&
    lld-link-19 /nologo /out:"$work/mismatch.exe" "$work/mismatch.obj" "$build/lib/bigdata_core.lib" \
        /LIBPATH:"$build/msvc-sysroot/lib" >"$work/mismatch.log" 2>&1; then
    echo "an object with _ITERATOR_DEBUG_LEVEL=1 linked with the library's objects"; exit 1
fi
grep -q "mismatch detected for '_ITERATOR_DEBUG_LEVEL'" "$work/mismatch.log" ||
    { echo "no _ITERATOR_DEBUG_LEVEL mismatch reported:"; cat "$work/mismatch.log"; exit 1; }
echo "msvc mismatch records: ${#objects[@]} objects, both records each; a mismatch fails the link"

# The two ZIPs, unpacked and tried as a host team would.
zips=$SECONDS
BIGDATA_WINE=$wine scripts/windows-zips-check.sh "$build" || { bigdata_wine_logs; exit 1; }
echo "msvc ZIPs: $((SECONDS - zips)) s"
echo "msvc stage passed in $((SECONDS - started)) s"
