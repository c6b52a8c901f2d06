#!/usr/bin/env bash
# Both configurations of a Windows build in one prefix, as a host team installs them:
#
#   scripts/windows-configs-check.sh BUILD_DIR
#
# Builds the library's Debug configuration (named with a d) beside BUILD_DIR (BUILD_DIR-debug)
# with the same toolchain and settings, installs both builds' library and development components
# into one fresh prefix, builds examples/host in Debug and in Release against it and requires the
# Debug host to import BigdataOvexWrapperd.dll and the Release host BigdataOvexWrapper.dll. (On
# the Microsoft ABI this toolchain has no debug runtime: the Debug DLL uses /MD as the release one
# does, so what this proves is the package's mapping of configurations, not a /MDd DLL.)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=$(cd "$1" && pwd)
cache() { bigdata_cache "$build" "$1"; }
toolchain=$(cache CMAKE_TOOLCHAIN_FILE)
settings=()
for name in $(cache BIGDATA_TOOLCHAIN_SETTINGS | tr ';' ' '); do
    settings+=("-D$name=$(cache "$name")")
done
# The file utility stand-in's tinyxml2, from where this build took it.
settings+=("-DBIGDATA_TINYXML2=$(cache BIGDATA_TINYXML2)")
objdump=$(cache CMAKE_OBJDUMP)
[ -x "$objdump" ] || objdump=$(command -v llvm-objdump-19 || command -v objdump)
work=$(mktemp -d "${TMPDIR:-/tmp}/bigdata-configs.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "${settings[@]}" \
    -DBIGDATA_BUILD_TESTS=OFF -DBIGDATA_BUILD_TOOLS=OFF -DBIGDATA_BUILD_BENCHMARKS=OFF \
    -DBIGDATA_INSTALL=ON > "$work/debug.log" || { cat "$work/debug.log"; exit 1; }
cmake --build "$build-debug" -j "$(bigdata_jobs)" --target BigdataOvexWrapper >> "$work/debug.log" ||
    { cat "$work/debug.log"; exit 1; }
for tree in "$build" "$build-debug"; do
    for component in library development; do
        cmake --install "$tree" --prefix "$work/prefix" --component $component > /dev/null
    done
done
for pair in Debug:BigdataOvexWrapperd.dll Release:BigdataOvexWrapper.dll; do
    config=${pair%%:*} expected=${pair#*:}
    cmake -S examples/host -B "$work/host-$config" -G Ninja -DCMAKE_BUILD_TYPE="$config" \
        ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "${settings[@]}" \
        -DBigdataOvexWrapper_DIR="$work/prefix/lib/cmake/BigdataOvexWrapper" > "$work/host.log" &&
        cmake --build "$work/host-$config" >> "$work/host.log" || { cat "$work/host.log"; exit 1; }
    imported=$("$objdump" -p "$work/host-$config/example-host.exe" |
        grep -o 'DLL Name: BigdataOvexWrapperd\?\.dll' | sed 's/DLL Name: //')
    [ "$imported" = "$expected" ] ||
        { echo "the $config host imports '$imported', not $expected"; exit 1; }
done
echo "windows configurations: Debug and Release DLLs in one prefix, each host configuration imports its own"
