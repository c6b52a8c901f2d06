#!/usr/bin/env bash
# CI stage: cross-builds everything for 64-bit Windows with MinGW-w64 and runs the whole test
# suite under Wine, in a fresh Wine prefix in a temporary folder, then makes the ZIP package of
# the build and checks what it holds. Fails on any failing test.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" g++-mingw-w64-x86-64-posix wine64 googletest

build=${BIGDATA_WINDOWS_BUILD_DIR:-build/windows}
started=$SECONDS
bigdata_wine_start bigdata-wine

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DBIGDATA_WINE="$wine" \
    -DBIGDATA_BUILD_BENCHMARKS=OFF -DBIGDATA_INSTALL=ON
cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataOvexWrapper bigdata_test_support
# Test discovery runs each test program under Wine, so the prefix must be ready from here on.
wait "$bigdata_wine_boot" || { bigdata_wine_logs; echo "wine prefix creation failed"; exit 1; }
cmake --build "$build" -j "$(bigdata_jobs)" || { bigdata_wine_logs; exit 1; }
echo "windows build: $((SECONDS - started)) s"

tested=$SECONDS
(cd "$build" && ctest -j "$(bigdata_jobs)" --output-on-failure) || { bigdata_wine_logs; exit 1; }
echo "windows tests: $((SECONDS - tested)) s"
bigdata_wine_restarts

# The ZIP of the Windows build: the DLL with the MinGW runtime it needs, no stand-ins.
(cd "$work" && cpack --config "$OLDPWD/$build/CPackConfig.cmake" -G ZIP > cpack.log) ||
    { cat "$work/cpack.log"; exit 1; }
zip=("$work"/BigdataOvexWrapper-*.zip)
[ -f "${zip[0]}" ] || { echo "no ZIP package made"; exit 1; }
listing=$(cmake -E tar tf "${zip[0]}")
for file in bin/BigdataOvexWrapper.dll bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll \
    bin/libwinpthread-1.dll lib/libBigdataOvexWrapper.dll.a \
    include/BigdataOvexWrapper/NuBiDataReportWrapper.h lib/pkgconfig/BigdataOvexWrapper.pc \
    share/BigdataOvexWrapper/config/bigdata_map.xml share/doc/BigdataOvexWrapper/LICENSE; do
    grep -q "/$file\$" <<< "$listing" || { echo "$(basename "${zip[0]}") lacks $file"; exit 1; }
done
if grep -E '/(Zerel|Loglet|KtFileUtil|Prodfit)\.dll$|Control\.h$' <<< "$listing"; then
    echo "$(basename "${zip[0]}") holds stand-ins"; exit 1
fi
echo "windows package: $(basename "${zip[0]}")"
echo "windows stage passed in $((SECONDS - started)) s"
