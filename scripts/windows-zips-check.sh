#!/usr/bin/env bash
# Makes the two Windows ZIPs of a Windows build folder and tries them as a host team would:
#
#   scripts/windows-zips-check.sh BUILD_DIR
#
# cpack -G ZIP in BUILD_DIR (as the README says) gives
# BigdataOvexWrapper-<version>-win64-<abi>-sdk.zip and -dev.zip (abi: mingw or msvc). The script
# checks what each holds (the SDK: the DLL, its import library,
# headers, CMake and pkg-config files, example config, schemas, licence and README, and no
# stand-in; the development ZIP: the stand-ins and bigdata-host.exe), that the binaries are
# stripped and that bigdata-host.exe exports nothing. It then unpacks the SDK ZIP alone into a
# fresh folder and builds examples/host against it with the build's own toolchain file, unpacks
# both ZIPs into another fresh folder, puts the example config in bin\config and runs the
# example host and `bigdata-host.exe check` there under Wine, the development ZIP supplying the
# stand-ins.
#
# Wine: BIGDATA_WINE (default: Debian's wine64 launcher), through cmake/toolchains/wine-run.sh, in
# the caller's WINEPREFIX; without one, in a fresh prefix of its own that is removed at the end.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=$(cd "$1" && pwd)
[ -f "$build/CPackConfig.cmake" ] || {
    echo "$build has no CPackConfig.cmake (configure it with -DBIGDATA_INSTALL=ON)" >&2; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

wine=${BIGDATA_WINE:-$(dpkg -L wine64 2>/dev/null | grep -m 1 '/wine64$' || true)}
[ -x "$wine" ] || { echo "no Wine launcher (BIGDATA_WINE, or Debian's wine64)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/bigdata-zips.XXXXXX")
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix=1
    export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
fi
cleanup() {
    if [ -n "$own_prefix" ]; then
        "$(dirname "$wine")/wineserver64" -k 2>/dev/null || "$(dirname "$wine")/wineserver" -k \
            2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
wine_run() { /bin/sh cmake/toolchains/wine-run.sh "$wine" "$@"; }

# As the README says: cpack in the build folder, which leaves the ZIPs there.
rm -f "$build"/BigdataOvexWrapper-*-win64-*.zip
(cd "$build" && cpack -G ZIP > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
sdk=("$build"/BigdataOvexWrapper-*-win64-*-sdk.zip)
dev=("$build"/BigdataOvexWrapper-*-win64-*-dev.zip)
[ -f "${sdk[0]}" ] && [ -f "${dev[0]}" ] ||
    { echo "cpack made no SDK and development ZIP:"; cat "$work/cpack.log"; exit 1; }
abi=$(basename "${sdk[0]}" | sed -E 's/.*-win64-([a-z]+)-sdk\.zip$/\1/')
case $abi in
    mingw) import=lib/libBigdataOvexWrapper.dll.a
        runtime=(bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll) ;;
    msvc) import=lib/BigdataOvexWrapper.lib; runtime=() ;;
    *) echo "unknown ABI in $(basename "${sdk[0]}")"; exit 1 ;;
esac
echo "windows ZIPs ($abi): $(basename "${sdk[0]}") $(du -h "${sdk[0]}" | cut -f1)," \
    "$(basename "${dev[0]}") $(du -h "${dev[0]}" | cut -f1)"

# What each holds.
expect() {
    local zip=$1 listing file
    shift
    listing=$(cmake -E tar tf "$zip")
    for file in "$@"; do
        grep -qx "$file" <<< "$listing" || { echo "$(basename "$zip") lacks $file"; exit 1; }
    done
}
expect "${sdk[0]}" bin/BigdataOvexWrapper.dll "$import" "${runtime[@]}" \
    include/BigdataOvexWrapper/NuBiDataReportWrapper.h \
    lib/cmake/BigdataOvexWrapper/BigdataOvexWrapperConfig.cmake \
    lib/pkgconfig/BigdataOvexWrapper.pc share/BigdataOvexWrapper/examples/config/bigdata_map.xml \
    share/BigdataOvexWrapper/schema/bigdata_map.xsd LICENSE README.txt
if cmake -E tar tf "${sdk[0]}" | grep -E '(Zerel|Loglet|KtFileUtil|Prodfit)\.(dll|lib|dll\.a)$|Control\.h$|\.exe$'; then
    echo "$(basename "${sdk[0]}") holds stand-ins or programs"; exit 1
fi
expect "${dev[0]}" bin/Loglet.dll bin/KtFileUtil.dll bin/Zerel.dll bin/Prodfit.dll \
    bin/bigdata-host.exe include/BigdataOvexWrapper/platform/ZerelControl.h \
    lib/cmake/BigdataOvexWrapper/BigdataOvexWrapperStandinsTargets.cmake README-dev.txt
if cmake -E tar tf "${dev[0]}" | grep -E 'BigdataOvexWrapper\.dll$'; then
    echo "$(basename "${dev[0]}") holds the library itself"; exit 1
fi

# Stripped, and programs export nothing.
mkdir "$work/sdk" "$work/run"
(cd "$work/sdk" && cmake -E tar xf "${sdk[0]}")
(cd "$work/run" && cmake -E tar xf "${sdk[0]}" && cmake -E tar xf "${dev[0]}")
objdump=$(cache CMAKE_OBJDUMP)
[ -x "$objdump" ] || objdump=$(command -v llvm-objdump-19 || command -v objdump)
for binary in "$work"/run/bin/{BigdataOvexWrapper,Loglet,KtFileUtil,Zerel,Prodfit}.dll \
    "$work/run/bin/bigdata-host.exe"; do
    if "$objdump" -h "$binary" | grep -E '\.debug_'; then
        echo "$(basename "$binary") is not stripped"; exit 1
    fi
done
if "$objdump" -p "$work/run/bin/bigdata-host.exe" | grep -E 'Export Tables|^Export Table'; then
    echo "bigdata-host.exe exports symbols"; exit 1
fi

# A host built against the SDK ZIP alone, with the build's toolchain.
toolchain=$(cache CMAKE_TOOLCHAIN_FILE)
cmake -S examples/host -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
    -DBigdataOvexWrapper_DIR="$work/sdk/lib/cmake/BigdataOvexWrapper" > "$work/host.log" ||
    { cat "$work/host.log"; exit 1; }
cmake --build "$work/host" >> "$work/host.log" || { cat "$work/host.log"; exit 1; }

# Run beside the DLLs of both ZIPs, with the example config where the library reads it.
cp "$work/host/example-host.exe" "$work/run/bin/"
cp -r "$work/run/share/BigdataOvexWrapper/examples/config" "$work/run/bin/config"
wine_run "$work/run/bin/example-host.exe"
wine_run "$work/run/bin/bigdata-host.exe" --quiet check
echo "windows ZIPs ($abi) checked"
