#!/usr/bin/env bash
# Makes the two Windows ZIPs of a Windows build folder and tries them as a host team would:
#
#   scripts/windows-zips-check.sh BUILD_DIR
#
# cpack -G ZIP in BUILD_DIR (as the README says) gives
# BigdataOvexWrapper-<version>-win64-<abi>-sdk.zip and -dev.zip (abi: mingw or msvc), and for
# msvc -symbols.zip. The script checks what each holds (the SDK: the DLL, its import library,
# headers, CMake and pkg-config files, example config, schemas, licence and README, for msvc with
# the licence and notice of Microsoft's STL, and no stand-in; the development ZIP: the stand-ins,
# bigdata-host.exe and tinyxml2's licence; the symbols ZIP: the DLL's PDB alone), that no file is
# in two of them (they are unpacked into one folder), that the binaries are stripped (no debug
# sections, no symbol table, no PDB files outside the symbols ZIP), and that the PDB is the DLL's
# (the GUID and age of the DLL's CodeView record are the PDB's) and names an exported function at
# its address; that programs export nothing is ExportList_test's to check. It then unpacks the SDK
# ZIP alone into a fresh folder and builds examples/host against it with the build's own
# toolchain file (and the toolchain's settings from the build's cache, those that the toolchain
# names in BIGDATA_TOOLCHAIN_SETTINGS), unpacks both ZIPs into another fresh folder and builds the
# host once more against that, where it finds the stand-ins and shows the records that reach the
# event service. It puts the example config in bin\config there and runs both hosts and
# `bigdata-host.exe check` under Wine, the development ZIP supplying the stand-ins: each host must
# report its one event, and exactly one record must reach the service.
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
cache() { bigdata_cache "$build" "$1"; }

wine=${BIGDATA_WINE:-$(dpkg -L wine64 2>/dev/null | grep -m 1 '/wine64$' || true)}
[ -x "$wine" ] || { echo "no Wine launcher (BIGDATA_WINE, or Debian's wine64)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/bigdata-zips.XXXXXX")
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix=1
    export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    # Debian's Wine keeps its server's socket folder in TMPDIR: in $work, removed at the end.
    mkdir "$work/tmp"
    export TMPDIR=$work/tmp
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
symbols=("$build"/BigdataOvexWrapper-*-win64-*-symbols.zip)
[ -f "${sdk[0]}" ] && [ -f "${dev[0]}" ] ||
    { echo "cpack made no SDK and development ZIP:"; cat "$work/cpack.log"; exit 1; }
abi=$(basename "${sdk[0]}" | sed -E 's/.*-win64-([a-z]+)-sdk\.zip$/\1/')
case $abi in
    mingw) import=lib/libBigdataOvexWrapper.dll.a
        runtime=(bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll)
        notices=() ;;
    # The STL's separately compiled parts are in the binaries of both ZIPs; its licence and
    # notice are in the SDK ZIP, which the development ZIP is unpacked with.
    msvc) import=lib/BigdataOvexWrapper.lib; runtime=()
        notices=(LICENSE-microsoft-stl.txt NOTICE-microsoft-stl.txt)
        [ -f "${symbols[0]}" ] || { echo "cpack made no symbols ZIP:"; cat "$work/cpack.log"; exit 1; } ;;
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
    share/BigdataOvexWrapper/schema/bigdata_map.xsd LICENSE README.txt "${notices[@]}"
# The stand-ins, as standins/CMakeLists.txt lists them.
IFS=';' read -r -a standins <<< "$(cache BIGDATA_STANDINS)"
[ ${#standins[@]} -gt 0 ] || { echo "no BIGDATA_STANDINS in $build/CMakeCache.txt"; exit 1; }
standin_dlls=("${standins[@]/#/bin/}")
standin_dlls=("${standin_dlls[@]/%/.dll}")
if cmake -E tar tf "${sdk[0]}" |
    grep -E "($(IFS='|'; echo "${standins[*]}"))\.(dll|lib|dll\.a)\$|Control\.h\$|\.exe\$"; then
    echo "$(basename "${sdk[0]}") holds stand-ins or programs"; exit 1
fi
expect "${dev[0]}" "${standin_dlls[@]}" bin/bigdata-host.exe include/BigdataOvexWrapper/platform/ZerelControl.h \
    lib/cmake/BigdataOvexWrapper/BigdataOvexWrapperStandinsTargets.cmake README-dev.txt \
    LICENSE-tinyxml2.txt
if cmake -E tar tf "${dev[0]}" | grep -E 'BigdataOvexWrapper\.dll$'; then
    echo "$(basename "${dev[0]}") holds the library itself"; exit 1
fi
zips=("${sdk[0]}" "${dev[0]}")
if [ "$abi" = msvc ]; then
    zips+=("${symbols[0]}")
    [ "$(cmake -E tar tf "${symbols[0]}" | grep -v '/$')" = bin/BigdataOvexWrapper.pdb ] ||
        { echo "$(basename "${symbols[0]}") holds other than bin/BigdataOvexWrapper.pdb"; exit 1; }
fi

# One folder takes them all: no file (licences included) is in two ZIPs, so unpacking one over
# another never asks whether to replace a file.
twice=$(for zip in "${zips[@]}"; do cmake -E tar tf "$zip" | grep -v '/$' | sort -u; done | sort | uniq -d)
[ -z "$twice" ] || { echo "files in more than one ZIP:"; echo "$twice"; exit 1; }

# Stripped. A stripped PE file has no .debug_ sections (DWARF, as GCC and lld-link's /DEBUG:DWARF
# write them) and no symbol table; lld-link keeps CodeView debug information in a PDB file beside
# the binary, which only the symbols ZIP holds.
for zip in "${sdk[0]}" "${dev[0]}"; do
    if cmake -E tar tf "$zip" | grep -iE '\.pdb$'; then
        echo "$(basename "$zip") holds debug information files"; exit 1
    fi
done
mkdir "$work/sdk" "$work/run" "$work/symbols"
(cd "$work/sdk" && cmake -E tar xf "${sdk[0]}")
(cd "$work/run" && cmake -E tar xf "${sdk[0]}" && cmake -E tar xf "${dev[0]}")

# The symbols ZIP's PDB is the DLL's: the DLL's debug directory names the PDB file alone (no build
# machine's path) with the GUID and age that the PDB's info stream has, and the PDB, found beside
# the DLL as a debugger finds it, names an exported function at the address the export gives.
if [ "$abi" = msvc ]; then
    (cd "$work/symbols" && cmake -E tar xf "${sdk[0]}" && cmake -E tar xf "${symbols[0]}")
    dll=$work/symbols/bin/BigdataOvexWrapper.dll
    pdb=$work/symbols/bin/BigdataOvexWrapper.pdb
    debug=$(llvm-readobj-19 --coff-debug-directory "$dll")
    summary=$(llvm-pdbutil-19 dump --summary "$pdb")
    named=$(sed -n 's/^ *PDBFileName: //p' <<< "$debug")
    [ "$named" = BigdataOvexWrapper.pdb ] ||
        { echo "the DLL's debug directory names the PDB \"$named\", not the file alone"; exit 1; }
    value() { sed -n "s/^ *$1: //p"; }
    dll_id="$(value PDBGUID <<< "$debug") $(value PDBAge <<< "$debug")"
    pdb_id="$(value GUID <<< "$summary") $(value Age <<< "$summary")"
    [ "$dll_id" = "$pdb_id" ] && [ "$dll_id" != " " ] ||
        { echo "the PDB ($pdb_id) is not the DLL's ($dll_id)"; exit 1; }
    export_name='?GetInstance@BigdataMapUtil@@SAAEAV1@XZ'
    rva=$(llvm-readobj-19 --coff-exports "$dll" | grep -A1 -xF "  Name: $export_name" |
        sed -n 's/^ *RVA: //p')
    base=$(llvm-readobj-19 --file-headers "$dll" | sed -n 's/^ *ImageBase: //p')
    [ -n "$rva" ] && [ -n "$base" ] || { echo "no export $export_name in the DLL"; exit 1; }
    address=$(printf '0x%x' $((base + rva)))
    resolved=$(cd "$work" && llvm-symbolizer-19 --obj="$dll" --no-demangle "$address" 2>&1 | head -1)
    [ "$resolved" = "$export_name" ] ||
        { echo "the PDB names $address (export $export_name) \"$resolved\""; exit 1; }
    echo "symbols: the PDB matches the DLL ($dll_id) and names $export_name"
fi
objdump=$(cache CMAKE_OBJDUMP)
[ -x "$objdump" ] || objdump=$(command -v llvm-objdump-19 || command -v objdump)
for binary in "$work"/run/bin/*.dll "$work/run/bin/bigdata-host.exe"; do
    headers=$("$objdump" -h "$binary")
    if grep -E '\.debug_' <<< "$headers"; then
        echo "$(basename "$binary") is not stripped: it has debug sections"; exit 1
    fi
    # GNU objdump says "no symbols" for an empty table, llvm-objdump nothing.
    table=$("$objdump" -t "$binary")
    symbols=$(sed '1,/^SYMBOL TABLE:/d' <<< "$table" | grep -cvE '^(no symbols)?$' || true)
    if [ "$symbols" -ne 0 ]; then
        echo "$(basename "$binary") is not stripped: $symbols symbol table entries"; exit 1
    fi
done

# A host built against the SDK ZIP alone, with the build's toolchain and its settings; and one
# built against both ZIPs, which shows the records through the event service stand-in.
toolchain=$(cache CMAKE_TOOLCHAIN_FILE)
settings=()
for name in $(cache BIGDATA_TOOLCHAIN_SETTINGS | tr ';' ' '); do
    settings+=("-D$name=$(cache "$name")")
done
build_host() {
    local name=$1 prefix=$2 config=${3:-Release}
    cmake -S examples/host -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE="$config" \
        ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "${settings[@]}" \
        -DBigdataOvexWrapper_DIR="$prefix/lib/cmake/BigdataOvexWrapper" > "$work/$name.log" ||
        { cat "$work/$name.log"; exit 1; }
    cmake --build "$work/$name" >> "$work/$name.log" || { cat "$work/$name.log"; exit 1; }
    cp "$work/$name/example-host.exe" "$work/run/bin/$name.exe"
}
build_host example-host "$work/sdk"
build_host example-host-records "$work/run"
# A Debug host configuration of the release DLL: on MinGW, and on Microsoft's ABI with the release
# runtime (the toolchain's), it builds and runs; on Microsoft's ABI with the debug runtime it stops
# at configure time, naming the ways out.
build_host example-host-debug "$work/sdk" Debug
if [ "$abi" = msvc ]; then
    if cmake -S examples/host -B "$work/debug-runtime" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="/Zi /Od -D_DEBUG" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        "${settings[@]}" -DBigdataOvexWrapper_DIR="$work/sdk/lib/cmake/BigdataOvexWrapper" \
        > "$work/debug-runtime.log" 2>&1; then
        echo "a Debug host on the debug runtime configured against the release DLL alone"; exit 1
    fi
    grep -q "has only the release DLL" "$work/debug-runtime.log" ||
        { cat "$work/debug-runtime.log"; exit 1; }
fi

# Run beside the DLLs of both ZIPs, with the example config where the library reads it. (The
# programs end their lines with CR LF.)
cp -r "$work/run/share/BigdataOvexWrapper/examples/config" "$work/run/bin/config"
output=$(wine_run "$work/run/bin/example-host.exe" | tr -d '\r') || { echo "$output"; exit 1; }
echo "$output"
[ "$(grep -c '^event [0-9]* sent$' <<< "$output")" -eq 1 ] ||
    { echo "the example host built against the SDK ZIP did not report its event"; exit 1; }
output=$(wine_run "$work/run/bin/example-host-debug.exe" | tr -d '\r') || { echo "$output"; exit 1; }
[ "$(grep -c '^event [0-9]* sent$' <<< "$output")" -eq 1 ] ||
    { echo "the Debug example host built against the SDK ZIP did not report its event"; exit 1; }
output=$(wine_run "$work/run/bin/example-host-records.exe" | tr -d '\r') || { echo "$output"; exit 1; }
echo "$output"
[ "$(grep -c 'reached the event service$' <<< "$output")" -eq 1 ] ||
    { echo "not exactly one record of the example host reached the event service"; exit 1; }
wine_run "$work/run/bin/bigdata-host.exe" --quiet check
echo "windows ZIPs ($abi) checked"
