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
# of a local checkout that has none beside it, the one beside that checkout), tinyxml2 from
# BIGDATA_TINYXML2 (../shared/vendor/tinyxml2, likewise). Without either the stage fails in CI
# (CI=true) and is skipped elsewhere, with one line that says so. The steps are those of the MinGW
# stage (bigdata_windows_stage in scripts/lib.sh), with the checks of msvc_checks below.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_stage_vendor msvc BIGDATA_MSVC_STL microsoft-stl stl/inc/yvals_core.h \
    "Microsoft's STL sources"
stl=$vendor

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" "${BIGDATA_MSVC_PACKAGES[@]}"

build=${BIGDATA_MSVC_BUILD_DIR:-build/msvc}

# The stage's own checks, after the tests (bigdata_windows_stage: Wine running, `work` its folder).
msvc_checks() {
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
}

# Configuring builds the sysroot (cmake/msvc) first, in $build/msvc-sysroot.
bigdata_windows_stage msvc msvc "$build" msvc_checks -DBIGDATA_MSVC_STL="$stl"
